#pragma once
// Deployment data: where the servers are, the distributor's address and the one disk serial
// that many machines share. The compiled defaults suit a local test setup; a site overrides
// them with "kolvera-dagitim.ini" beside the executable, section [dagitim]:
//   sunucu      application server host        port        application server port
//   web         web host[:port] of the pages   ipadresi    address echoing the caller's IP
//   www         the site's name after "www." (home page, card payment page)
//   guncelleme  update server host[:port]      adres       address label, "\n" between lines
//   diskseri    shared disk serial ...         sabitid     ... and the computer id it stands for
//   tls, tls_ca, tls_parmakizi                 TLS to the application server
//   web_tls, web_tls_ca, web_tls_parmakizi     HTTPS to the web host, the site and the update host
// Quote a value that contains commas, or it is read back with ", " between its parts.

#include <QString>

struct Deployment {
    QString serverHost = QStringLiteral("127.0.0.1");
    int serverPort = 9090;
    // TLS to the application server ("tls" = 1), checked against a CA file ("tls_ca") or a
    // pinned SHA-256 fingerprint of the server's certificate ("tls_parmakizi").
    bool serverTls = false;
    QString serverTlsCaFile;
    QString serverTlsFingerprint;
    // HTTPS to the web host, the site and the update host ("web_tls" = 1, or "https://" before
    // one of their names), never plain HTTP then; their certificate is checked against a CA
    // file ("web_tls_ca", default tls_ca) or a pinned SHA-256 fingerprint ("web_tls_parmakizi",
    // default tls_parmakizi). An empty key present in the file overrides its default.
    bool webTls = false;
    QString webTlsCaFile;
    QString webTlsFingerprint;
    QString webHost = QStringLiteral("127.0.0.1:8080");
    // The distributor's site is reached as "www." + this name. "localhost" names the local
    // web host: every name under localhost is this machine.
    QString siteHost = QStringLiteral("localhost:8080");
    QString ipEchoUrl = QStringLiteral("http://127.0.0.1:8080/ip");
    QString updateHost = QStringLiteral("127.0.0.1:8080");
    QString addressLabel = QStringLiteral("Kolvera Oto Yedek Parça San. ve Tic. A.Ş.\n"
                                          "Organize Sanayi Bölgesi 3. Cadde No:14 Nilüfer / BURSA\n"
                                          "Tel: 0224 411 00 00 - Faks: 0224 411 00 01\n"
                                          "siparis@kolvera.com.tr");
    // A batch of disks reports this same serial, so it identifies no machine; it stands for
    // substituteId instead.
    QString substitutedDiskSerial = QStringLiteral("0000_0000_0000_0000_0000_0000_0000_0001.");
    QString substituteId = QStringLiteral("100000000001");

    // "https://" when the web host is reached over TLS, else "http://".
    QString webScheme() const { return webTls ? QStringLiteral("https://") : QStringLiteral("http://"); }
};

inline constexpr const char* kDagitimDosyasi = "kolvera-dagitim.ini";

// The defaults overridden by the keys present in iniPath; a missing file gives the defaults.
// A key that is present overrides even when empty (an empty diskseri turns the substitution
// off), except port, which must be a number from 1 to 65535.
Deployment loadDeployment(const QString& iniPath);

// The deployment of this run: read once, on first use, from the file beside the executable.
const Deployment& deployment();
