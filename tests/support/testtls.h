#pragma once
#include <QString>

namespace talvir::test {

// How a test's workstation reaches its server: through a unix socket, or as
// a department's workstations do, over TCP with TLS, the server's
// certificate checked in full (sslmode verify-full against the authority's
// certificate).
enum class Wire { Plain, Tls };

const char* wireName(Wire wire);

// A certificate authority and a server certificate signed by it, for the
// address 127.0.0.1 (and the name localhost), made with openssl once per
// test program in a folder of its own that goes with the program.
struct TestCertificates {
    QString authority; // the authority's certificate: a workstation's SslRootCert
    // Another authority's certificate, which signed none of the tests'
    // servers: a workstation that trusts it meets a server it cannot prove.
    QString otherAuthority;
    QString serverCertificate;
    QString serverKey;
    // Certificates of the same key signed by the authority, as a server
    // may show them: one expired yesterday, one made for another host name
    // ("db.elsewhere.lan").
    QString expiredCertificate;
    QString otherHostCertificate;
};
const TestCertificates& testCertificates();

// The address the tests' servers and proxies take TLS connections at.
inline constexpr const char* tlsHost = "127.0.0.1";

} // namespace talvir::test
