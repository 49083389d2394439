#pragma once
#include "platform/db/dberror.h"
#include <QList>

class QSslCertificate;
class QSslError;

// Why a department's server could not prove over TLS that it is the
// department's, told so that the administrator knows what to mend: a
// certificate expired or not valid yet, one for another host, a server
// without TLS, another authority's certificate, the authority's certificate
// file missing, unreadable or holding no certificate in PEM form on the
// workstation.
namespace talvir::db {

struct ConnectionConfig;

// The sentence of a ServerNotProvenError: what failed, that nothing was
// sent, and what the administrator does about it.
QString proofAdvice(const ProofFinding& finding);

// libpq says only "certificate verify failed" for a certificate that has
// expired, is not valid yet or was signed by another authority. This looks
// at the certificate the server shows, as libpq would check it (the same
// authority's certificate file), over a handshake of its own that sends
// nothing but TLS's own greeting, and says which it is: NotKnown where the
// server cannot be reached or shows nothing that tells (a host that is a
// socket folder among them).
ProofFinding lookAtServerCertificate(const ConnectionConfig& config);

// The finding of a handshake's errors, `authority` the certificates of the
// authority's file `authorityFile` it was checked against: another
// authority first (an expired certificate of an authority nobody trusts is
// no matter), then an expired or not yet valid certificate (the authority's
// own or the server's), then a certificate for another host name, else a
// certificate that failed without saying why.
ProofFinding findingOfHandshake(const QList<QSslError>& errors, const QList<QSslCertificate>& authority,
                                const QString& authorityFile);

} // namespace talvir::db
