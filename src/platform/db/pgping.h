#pragma once

namespace talvir::db {

struct ConnectionConfig;

// Whether a server answered at a PostgreSQL connection's address, asked when
// the failure of the connection's opening did not say it in words this
// program knows: with the same host, port, TLS settings and defaults as the
// connection. Answered: a server answered (whatever it said of the role, the
// password or the database); NotNow: it takes no connections just now
// (starting, in recovery, stopping); None: nothing answered; NotProven: a
// server answered the request for TLS, but the workstation requires TLS with
// a proof of the server and the handshake failed (a certificate the
// workstation's authority did not sign, another host's, a missing authority
// file, a server without TLS); BadOptions: the options themselves are wrong.
enum class ServerAnswer { Answered, NotNow, None, NotProven, BadOptions };
ServerAnswer pingServer(const ConnectionConfig& config);

} // namespace talvir::db
