// With a certificate and key in its settings the server speaks only HTTPS.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>

#include "poolserver/http_server.h"
#include "poolserver/test_client.h"

namespace pool::poolserver {
namespace {

namespace fs = std::filesystem;

// A throwaway self-signed certificate for 127.0.0.1.
bool WriteSelfSigned(const fs::path& cert_path, const fs::path& key_path) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  if (!key || !cert) return false;
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from now for 3600 seconds, ample for one test run.
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equals subject, which makes the certificate self-signed and lets the client use the
  // same file as its CA.
  X509_set_issuer_name(cert, name);
  // Signing comes after every field is set, since the signature covers them; X509_sign returns 0
  // on failure.
  bool ok = X509_sign(cert, key, EVP_sha256()) > 0;
  FILE* c = std::fopen(cert_path.c_str(), "w");
  FILE* k = std::fopen(key_path.c_str(), "w");
  // The && chain keeps a file that failed to open away from the PEM writers. The null cipher
  // writes the key unencrypted, so loading it needs no passphrase.
  ok = ok && c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
  if (c) std::fclose(c);
  if (k) std::fclose(k);
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

TEST(Tls, ServesHttpsWithTheGivenCertificate) {
  fs::path dir = fs::temp_directory_path() / ("poolserver_tls_" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left.
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_TRUE(WriteSelfSigned(dir / "cert.pem", dir / "key.pem"));
  Settings settings;
  settings.port = 0;
  settings.data_dir = (dir / "data").string();
  settings.master_key = "TESTKEY1";
  settings.pbkdf2_iterations = 1000;
  settings.tls_cert = (dir / "cert.pem").string();
  settings.tls_key = (dir / "key.pem").string();
  Log log;
  {
    // The inner scope ends this server and its clients before the second server is built and the
    // folder removed.
    GameServer server(settings, log);
    ASSERT_TRUE(server.tls());
    int port = server.Start();
    ASSERT_GT(port, 0);
    httplib::SSLClient tls("127.0.0.1", port);
    // With the server's own certificate as the CA, verification passes only if the server presents
    // that certificate.
    tls.set_ca_cert_path(settings.tls_cert.c_str());
    tls.enable_server_certificate_verification(true);
    auto res = tls.Get("/json/");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    EXPECT_FALSE(res->get_header_value("Date").empty());
    httplib::Client plain("127.0.0.1", port);
    // Limits the wait in case the TLS port never answers the plain request.
    plain.set_read_timeout(2, 0);
    auto clear = plain.Get("/json/");
    // A dropped connection and an HTTP error status both count as a refusal.
    EXPECT_TRUE(!clear || clear->status >= 400) << "no plain HTTP on the TLS port";
  }
  settings.tls_key = (dir / "missing.pem").string();
  // The next server is meant to fail, so its log messages are discarded.
  log.SetSink([](LogLevel, const std::string&) {});
  GameServer broken(settings, log);
  EXPECT_FALSE(broken.tls());
  EXPECT_EQ(broken.Start(), -1) << "a server with unusable TLS files does not fall back to plain HTTP";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pool::poolserver
