#include "engine/net/http.h"
#include "engine/net/test_certificate.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace pool::net {
namespace {

/// A loopback server on a free port, serving on its own thread.
template <class Server>
class LoopbackServer {
 public:
  // Forwarding the arguments lets one template build a plain server from nothing and a TLS server
  // from its certificate and key paths.
  template <class... Args>
  explicit LoopbackServer(Args&&... args) : server(std::forward<Args>(args)...) {}
  // Routes are registered before this call. The port is bound on the calling thread, so Url is
  // valid as soon as Start returns; the loop then waits until the server is accepting, so that
  // neither a request nor stop() comes too early.
  void Start() {
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() makes listen_after_bind return, which lets the join finish. Destroying a thread that is
  // still joinable would end the program; the joinable test covers a server that was never
  // started.
  ~LoopbackServer() {
    server.stop();
    if (thread.joinable()) thread.join();
  }
  // Uses the numeric address, which the client accepts as loopback for plain http.
  std::string Url(const std::string& scheme, const std::string& path) const {
    return scheme + "://127.0.0.1:" + std::to_string(port) + path;
  }
  Server server;
  int port = 0;
  std::thread thread;
};

HttpRequest Get(std::string url, double timeout = 0, std::string downloadPath = "") {
  HttpRequest r;
  r.url = std::move(url);
  r.timeoutSeconds = timeout;
  r.downloadPath = std::move(downloadPath);
  return r;
}

HttpRequest Post(std::string url, HttpMethod method) {
  HttpRequest r;
  r.url = std::move(url);
  r.method = method;
  return r;
}

// Gives up after 10 seconds and returns the transfer still Running, so a hang shows up as a failed
// expectation. Wait returns early on network activity, so 50 ms is a ceiling per round and not a
// fixed delay.
std::shared_ptr<const HttpTransfer> RunToEnd(HttpClient& client, HttpRequest request) {
  auto t = client.Start(std::move(request));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!t->finished() && std::chrono::steady_clock::now() < until) client.Wait(50);
  return t;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = web.server;
    s.Get("/text", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("Date", "Sun, 06 Nov 1994 08:49:37 GMT");
      res.set_content("hello " + req.get_param_value("who"), "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // Half a second is longer than the 0.2 s limit in the time-out test, and long enough for the
    // polling test to see the transfer unfinished.
    s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      res.set_content("late", "text/plain");
    });
    s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      std::string echo;
      // params is ordered by key, not by arrival, so tests look for single "name=value;" pieces
      // instead of comparing the whole echo.
      for (const auto& [k, v] : req.params) echo += k + "=" + v + ";";
      res.set_content(echo, "text/plain");
    });
    s.Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
      std::string echo;
      for (const auto& [name, f] : req.files) {
        // Joins name, file name, content type and content with "|"; a text field leaves the file
        // name empty.
        echo += name + "|" + f.filename + "|" + f.content_type + "|" + f.content + ";";
      }
      res.set_content(echo, "text/plain");
    });
    s.Get("/login", [](const httplib::Request& req, httplib::Response& res) {
      // Path=/ sends the cookie to every route of this server, and the value comes from the query
      // so that a test can change it.
      res.set_header("Set-Cookie", "session=" + req.get_param_value("as") + "; Path=/; HttpOnly; SameSite=Strict");
      res.set_content("in", "text/plain");
    });
    s.Get("/cookies", [](const httplib::Request& req, httplib::Response& res) {
      // Echoes the raw Cookie header, which is empty when the client sent none.
      res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    web.Start();
  }
  // Declared before client and so destroyed after it: the client closes its connections before the
  // server is stopped and joined.
  LoopbackServer<httplib::Server> web;
  HttpClient client;
};

TEST_F(HttpClientTest, GetReturnsBodyStatusAndHeaders) {
  auto t = RunToEnd(client, Get(web.Url("http", "/text?who=pool")));
  ASSERT_TRUE(t->ok()) << t->ErrorText();
  EXPECT_EQ(t->status, 200);
  EXPECT_EQ(t->body, "hello pool");
  // The header was sent as "Date", so this also covers the lookup without letter case, and the
  // colons in the time show that the value is not cut short.
  EXPECT_EQ(t->Header("date"), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_FALSE(t->Header("X-None").has_value());
  // A finished transfer leaves the client's list while the caller can still read its result.
  EXPECT_EQ(client.Running(), 0u);
}

TEST_F(HttpClientTest, ErrorStatusIsFinishedButNotOk) {
  auto t = RunToEnd(client, Get(web.Url("http", "/missing")));
  // An error status is still a complete exchange: the state is Done, and ok() alone turns false.
  EXPECT_EQ(t->state, TransferState::Done);
  EXPECT_FALSE(t->ok());
  EXPECT_EQ(t->ErrorText(), "HTTP 404");
}

TEST_F(HttpClientTest, FormPostSendsEncodedFields) {
  HttpRequest r = Post(web.Url("http", "/form"), HttpMethod::PostForm);
  // Sent unescaped, the "&" and "=" in the value would split it into two fields.
  r.fields = {{"userId", "7"}, {"name", "a b&c=d"}};
  auto t = RunToEnd(client, r);
  ASSERT_TRUE(t->ok()) << t->ErrorText();
  EXPECT_NE(t->body.find("userId=7;"), std::string::npos) << t->body;
  EXPECT_NE(t->body.find("name=a b&c=d;"), std::string::npos) << t->body;
}

TEST_F(HttpClientTest, MultipartUploadCarriesTextAndFileParts) {
  HttpRequest r = Post(web.Url("http", "/upload"), HttpMethod::PostMultipart);
  // The length of 6 counts 0x89, "PNG", a zero byte and "x"; without it the string would end at
  // the zero, and the test could not show that binary data arrives whole.
  r.parts = {{"frameCount", "120", "", ""}, {"fileUpload", std::string("\x89PNG\0x", 6), "avatar_7", "image/png"}};
  auto t = RunToEnd(client, r);
  ASSERT_TRUE(t->ok()) << t->ErrorText();
  EXPECT_NE(t->body.find("frameCount||"), std::string::npos) << t->body;
  EXPECT_NE(t->body.find("fileUpload|avatar_7|image/png|" + std::string("\x89PNG\0x", 6)), std::string::npos);
}

TEST_F(HttpClientTest, DownloadWritesTheBodyToTheFile) {
  // The port in the directory name keeps test runs on the same machine apart.
  auto dir = std::filesystem::temp_directory_path() / ("pool_http_" + std::to_string(web.port));
  std::filesystem::create_directories(dir);
  auto path = (dir / "a.txt").string();
  auto t = RunToEnd(client, Get(web.Url("http", "/text?who=file"), 0, path));
  ASSERT_TRUE(t->ok()) << t->ErrorText();
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "hello file");
  // The temporary file must be gone, since it is renamed to the final path and not copied.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  std::filesystem::remove_all(dir);
}

// The steps build on each other: each request relies on the cookie left by the earlier ones, so
// their order matters.
TEST_F(HttpClientTest, CookiesAreKeptForTheClientsLifeAndSharedByItsTransfers) {
  EXPECT_EQ(RunToEnd(client, Get(web.Url("http", "/cookies")))->body, "") << "none before a server sets one";
  ASSERT_TRUE(RunToEnd(client, Get(web.Url("http", "/login?as=ann")))->ok());
  EXPECT_EQ(RunToEnd(client, Get(web.Url("http", "/cookies")))->body, "session=ann");
  HttpRequest form = Post(web.Url("http", "/form"), HttpMethod::PostForm);
  form.fields = {{"a", "1"}};
  ASSERT_TRUE(RunToEnd(client, form)->ok()) << "a form post carries it too";
  // A newer value replaces the old one.
  ASSERT_TRUE(RunToEnd(client, Get(web.Url("http", "/login?as=bob")))->ok());
  EXPECT_EQ(RunToEnd(client, Get(web.Url("http", "/cookies")))->body, "session=bob");
  // A cookie of the request's own goes beside the kept ones, on that request only.
  HttpRequest own = Get(web.Url("http", "/cookies"));
  own.cookies = "device=d1";
  // The kept cookie comes first and the request's own after it, joined by "; ". The next request
  // shows that device=d1 was not stored.
  EXPECT_EQ(RunToEnd(client, own)->body, "session=bob; device=d1");
  EXPECT_EQ(RunToEnd(client, Get(web.Url("http", "/cookies")))->body, "session=bob");
  // Another client is another launch: it holds none of them.
  HttpClient other;
  EXPECT_EQ(RunToEnd(other, Get(web.Url("http", "/cookies")))->body, "");
}

TEST_F(HttpClientTest, TimeOutFailsTheTransfer) {
  // The limit of 0.2 s becomes 200 ms, well short of the 500 ms the route sleeps.
  auto t = RunToEnd(client, Get(web.Url("http", "/slow"), 0.2));
  EXPECT_EQ(t->state, TransferState::Failed);
  EXPECT_FALSE(t->error.empty());
}

TEST_F(HttpClientTest, ABodyPastItsLimitFailsTheTransfer) {
  HttpRequest within = Get(web.Url("http", "/text?who=pool"));
  within.maxBodyBytes = 10;  // "hello pool" is exactly 10
  auto ok = RunToEnd(client, within);
  ASSERT_TRUE(ok->ok()) << ok->ErrorText();
  EXPECT_EQ(ok->body, "hello pool");
  // "hello pools" has 11 bytes, one past the limit, so OnBody refuses it and the error text names
  // the limit.
  HttpRequest past = Get(web.Url("http", "/text?who=pools"));
  past.maxBodyBytes = 10;
  auto t = RunToEnd(client, past);
  EXPECT_EQ(t->state, TransferState::Failed);
  EXPECT_NE(t->error.find("limit"), std::string::npos) << t->error;
}

TEST_F(HttpClientTest, PollingNeverBlocksWhileATransferRuns) {
  // The transfer is deliberately left running at the end, so the client's destructor also has to
  // release an active handle.
  auto t = client.Start(Get(web.Url("http", "/slow")));
  auto before = std::chrono::steady_clock::now();
  client.Poll();
  client.Poll();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
  EXPECT_FALSE(t->finished());
}

TEST(HttpClientRules, RefusesPlainHttpBeyondLoopbackAndOtherSchemes) {
  struct Case { const char* url; bool refused; };
  // The third address starts like loopback but is an ordinary host name, and the ftp one shows
  // that a loopback host does not excuse another scheme.
  const Case cases[] = {
      {"http://example.com/x", true},     {"http://10.0.0.1/x", true},
      {"http://127.0.0.1.example.com/", true}, {"ftp://127.0.0.1/x", true},
      {"file:///etc/passwd", true},       {"not a url", true},
  };
  HttpClient client;
  for (const auto& c : cases) {
    auto t = client.Start(Get(c.url));
    EXPECT_EQ(t->state == TransferState::Failed, c.refused) << c.url;
  }
  // Refused requests never reach the list of running transfers, so nothing is left to poll.
  EXPECT_EQ(client.Running(), 0u);
  for (const char* url : {"http://127.0.0.1:1/", "http://localhost/", "http://[::1]:8/", "http://127.1.2.3/"}) {
    EXPECT_TRUE(IsLoopbackUrl(url)) << url;
  }
  EXPECT_FALSE(IsLoopbackUrl("https://example.com/"));
}

TEST(HttpClientTls, ChecksTheServerCertificate) {
  // The process id keeps parallel runs from sharing key files.
  auto dir = std::filesystem::temp_directory_path() / ("pool_tls_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  ASSERT_TRUE(net::testing::MakeSelfSignedCertificate(cert, key));
  {
    // The inner block ends the clients and the server before the directory with their files is
    // removed.
    LoopbackServer<httplib::SSLServer> tls(cert.c_str(), key.c_str());
    tls.server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    tls.Start();

    HttpClient untrusting;
    auto refused = RunToEnd(untrusting, Get(tls.Url("https", "/ok")));
    EXPECT_EQ(refused->state, TransferState::Failed) << "a self-signed certificate must not pass";

    HttpClient trusting;
    // Has to come before the request, because Start reads the path while setting up the transfer.
    // Being self-signed, the certificate acts as its own issuer; the host check stays on, so it
    // must also cover 127.0.0.1.
    trusting.SetCaFile(cert);
    auto accepted = RunToEnd(trusting, Get(tls.Url("https", "/ok")));
    ASSERT_TRUE(accepted->ok()) << accepted->ErrorText();
    EXPECT_EQ(accepted->body, "secure");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pool::net
