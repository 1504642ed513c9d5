// SPDX-License-Identifier: GPL-3.0-or-later
// The alert channels against real servers on 127.0.0.1: robots and a webhook over
// HTTP, an SMTP server, and a notification service on a private session bus.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <atomic>
#include <chrono>

#include "alerts/alert_delivery.h"
#include "alerts/background_delivery.h"
#include "alerts/configured_channels.h"
#include "alerts/desktop_notification.h"
#include "alerts/mail_channel.h"
#include "alerts/robot_channels.h"
#include "alerts/webhook_channel.h"
#include "support/core/fake_robots.h"
#include "support/core/temp_dir.h"
#include "support/core/tunnel_proxy.h"
#include "support/gui/json_body.h"
#include "support/gui/mail_server.h"
#include "support/gui/session_bus.h"
#include "web/system_texts.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

using namespace std::chrono_literals;
using test_support::FakeRobots;
using testing::gbk;
using testing::json_body;

// Reads the bytes of the std::string as UTF-8, which is how the tests read the title and lines
// that digest_text returns, since these are compared with QString::fromUtf8 text.
QString utf8(const std::string& text) {
  return QString::fromStdString(text);
}

// The sample digest with a keyword that tries to break out of every format, and a
// failed row.
Digest hostile_digest() {
  Digest digest = sample_digest();
  // The keyword carries a quote, a tag opening, an ampersand and CR LF, and is stored in GBK, so
  // every channel must convert it and keep each of these characters as text in its own format.
  digest.alerts[1].keyword = gbk("连衣裙\"<b>&\r\n");
  // A copy of the third alert turned into a failure becomes a fourth row, which is why the webhook
  // test expects four rows with the last one "failed".
  RowAlert failure = digest.alerts[2];
  failure.kind = AlertKind::failed;
  failure.now = failed_outcome(FailureReason::blocked);
  digest.alerts.push_back(failure);
  return digest;
}

// Joins the title and the digest's lines with LF. The robots' content is exactly this, while mail
// and desktop notifications drop the first line because the title travels as the subject or
// summary.
QString digest_content(const Digest& digest) {
  const DigestText text = digest_text(digest);
  QStringList lines{utf8(text.title)};
  for (const std::string& line : text.lines) {
    lines << utf8(line);
  }
  return lines.join(QLatin1Char('\n'));
}

// Gathers up to four channels in argument order and skips the null defaults. The failure test
// relies on the deliveries coming back in this order, since it matches reasons by index.
std::vector<std::unique_ptr<AlertChannel>> channels_of(std::unique_ptr<AlertChannel> a,
                                                       std::unique_ptr<AlertChannel> b = nullptr,
                                                       std::unique_ptr<AlertChannel> c = nullptr,
                                                       std::unique_ptr<AlertChannel> d = nullptr) {
  std::vector<std::unique_ptr<AlertChannel>> channels;
  // Iterating over pointers to the parameters lets each one be moved out of rather than copied.
  for (auto* channel : {&a, &b, &c, &d}) {
    if (*channel) {
      channels.push_back(std::move(*channel));
    }
  }
  return channels;
}

TEST(AlertChannels, RobotsAndWebhookGetTheDigestInTheirJson) {
  FakeRobots robots;
  const Digest digest = hostile_digest();
  const auto channels = channels_of(
      std::make_unique<RobotChannel>(RobotChannel::Kind::dingtalk,
                                     robots.url("/dingtalk?access_token=T1"), "SEC-1", 5s),
      std::make_unique<RobotChannel>(RobotChannel::Kind::wecom, robots.url("/wecom?key=K1"), "",
                                     5s),
      std::make_unique<WebhookChannel>(robots.url("/hook"), 5s));
  // One ChannelDelivery comes back per channel, and all three must report sent before their
  // requests are inspected.
  const std::vector<ChannelDelivery> deliveries = deliver_digest(digest, channels);
  ASSERT_EQ(deliveries.size(), 3u);
  for (const ChannelDelivery& delivery : deliveries) {
    EXPECT_EQ(delivery.delivery.result, Delivery::Result::sent) << delivery.delivery.reason;
  }

  const QString content = digest_content(digest);
  ASSERT_EQ(robots.posts_to("/dingtalk").size(), 1u);
  const auto dingtalk = robots.posts_to("/dingtalk")[0];
  const QJsonObject dingtalk_message = json_body(dingtalk);
  EXPECT_EQ(dingtalk_message["msgtype"].toString(), "text");
  EXPECT_EQ(dingtalk_message["text"]["content"].toString(), content);
  // The signature as DingTalk checks it, computed here with Qt's own HMAC.
  const QUrlQuery query(QUrl(utf8(dingtalk.target)));
  EXPECT_EQ(query.queryItemValue("access_token"), "T1");
  const QString timestamp = query.queryItemValue("timestamp");
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The timestamp is in milliseconds and must fall within a minute of now, so a stale or zero
  // timestamp fails.
  EXPECT_LT(std::abs(timestamp.toLongLong() - now), 60'000);
  // The reference is HMAC-SHA256 keyed with the secret over the timestamp, a LF and the secret,
  // then base64. The comparison uses the fully decoded value, so percent-encoding of base64
  // characters in the address does not matter.
  const QByteArray reference = QMessageAuthenticationCode::hash(
      (timestamp + "\nSEC-1").toUtf8(), "SEC-1", QCryptographicHash::Sha256);
  EXPECT_EQ(query.queryItemValue("sign", QUrl::FullyDecoded), reference.toBase64());

  ASSERT_EQ(robots.posts_to("/wecom").size(), 1u);
  EXPECT_EQ(json_body(robots.posts_to("/wecom")[0])["text"].toObject()["content"].toString(),
            content);

  ASSERT_EQ(robots.posts_to("/hook").size(), 1u);
  const QJsonObject hook = json_body(robots.posts_to("/hook")[0]);
  EXPECT_EQ(hook["title"].toString(), utf8(digest_text(digest).title));
  EXPECT_EQ(hook["marketplace"].toString(), "taobao");
  // The default of -1 makes a missing "omitted" field fail instead of reading as 0.
  EXPECT_EQ(hook["omitted"].toInt(-1), 0);
  const QJsonArray rows = hook["rows"].toArray();
  // There are three rows from the sample digest and a fourth for the failure appended by
  // hostile_digest.
  ASSERT_EQ(rows.size(), 4);
  const QJsonObject page_change = rows[1].toObject();
  // The keyword arrives as UTF-8 with its quote, tag, ampersand and CR LF intact, leaving any
  // escaping to JSON itself.
  EXPECT_EQ(page_change["keyword"].toString(), QString::fromUtf8("连衣裙\"<b>&\r\n"));
  EXPECT_EQ(page_change["item_address"].toString(), "https://item.taobao.com/item.htm?id=123456");
  EXPECT_EQ(page_change["item_key"].toString(), "123456");
  EXPECT_EQ(page_change["alert"].toString(), "page_change");
  EXPECT_EQ(page_change["previous_outcome"].toString(), "found");
  EXPECT_EQ(page_change["previous_text"].toString(), QString::fromUtf8("1页第3个"));
  EXPECT_EQ(page_change["previous_rank"].toInt(), 3);
  EXPECT_EQ(page_change["current_outcome"].toString(), "found");
  EXPECT_EQ(page_change["current_text"].toString(), QString::fromUtf8("2页第5个"));
  EXPECT_EQ(page_change["page"].toInt(), 2);
  EXPECT_EQ(page_change["place"].toInt(), 5);
  // The rank follows from 40 places a page: page 2, place 5 gives 40 + 5 = 45. The change is 45
  // minus the previous rank of 3, which is 42.
  EXPECT_EQ(page_change["rank"].toInt(), 45);
  EXPECT_EQ(page_change["change"].toInt(), 42);
  const QJsonObject fell_out = rows[0].toObject();
  EXPECT_EQ(fell_out["current_outcome"].toString(), "not_within");
  // A row that fell out of the pages carries JSON nulls, not zeros, for its page, rank and change.
  EXPECT_TRUE(fell_out["page"].isNull() && fell_out["rank"].isNull() &&
              fell_out["change"].isNull());
  EXPECT_EQ(rows[3].toObject()["alert"].toString(), "failed");
}

// Every way a channel can fail is reported by the channel's name with a reason, and
// never with the address's token or the signing secret.
TEST(AlertChannels, FailuresNameTheChannelAndTheReasonOnly) {
  FakeRobots robots;
  // Each channel meets a different failure: an error status, no answer within a 1s timeout, a
  // robot's error code, and a port where nothing listens. All of them carry TOKEN or SECRET so the
  // test can check that neither leaks.
  const auto channels = channels_of(
      std::make_unique<RobotChannel>(RobotChannel::Kind::dingtalk,
                                     robots.url("/fail?access_token=TOKEN"), "SECRET", 5s),
      std::make_unique<RobotChannel>(RobotChannel::Kind::wecom, robots.url("/silent?key=TOKEN"), "",
                                     1s),
      std::make_unique<RobotChannel>(RobotChannel::Kind::wecom, robots.url("/refuse?key=TOKEN"), "",
                                     5s),
      std::make_unique<WebhookChannel>(
          "http://127.0.0.1:" + std::to_string(test_support::unused_local_port()) + "/TOKEN", 5s));
  const std::vector<ChannelDelivery> deliveries = deliver_digest(sample_digest(), channels);
  const std::vector<std::string> reasons = {
      "服务器回答 500", "超时", "机器人拒绝了消息：errcode 310000 sign not match", "无法连接"};
  ASSERT_EQ(deliveries.size(), reasons.size());
  for (size_t i = 0; i < reasons.size(); ++i) {
    EXPECT_EQ(deliveries[i].delivery.result, Delivery::Result::failed);
    // Reasons are GBK text, so they are converted before being compared with the UTF-8 literals.
    EXPECT_EQ(gbk_to_utf8(deliveries[i].delivery.reason), reasons[i]);
  }
  // The failures line names each channel before its reason and separates entries with a full-width
  // semicolon.
  const std::string line = gbk_to_utf8(delivery_failures_line(deliveries));
  EXPECT_EQ(line,
            "提醒没有发出：钉钉机器人：服务器回答 500；企业微信机器人：超时；企业微信机器人："
            "机器人拒绝了消息：errcode 310000 sign not match；网络钩子：无法连接");
  EXPECT_EQ(line.find("TOKEN"), std::string::npos);
  EXPECT_EQ(line.find("SECRET"), std::string::npos);
  // Only this single-line form is checked here: it must hold no LF.
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 0);
}

// With two recipients and no user or password, the channel sends without authentication.
MailSettings mail_to(const std::string& server) {
  MailSettings mail;
  mail.server = server;
  mail.recipients = {"owner@example.com", "team@example.com"};
  mail.sender = "shop@example.com";
  return mail;
}

TEST(AlertChannels, MailReadsAsSentInAnyMailReader) {
  testing::MailServer server;
  const Digest digest = hostile_digest();
  MailChannel channel(mail_to(server.address()), 5s);
  const Delivery delivery = channel.send(digest);
  ASSERT_EQ(delivery.result, Delivery::Result::sent) << gbk_to_utf8(delivery.reason);

  const std::vector<QJsonObject> mails = server.mails();
  ASSERT_EQ(mails.size(), 1u);
  const QJsonObject& mail = mails[0];
  const DigestText text = digest_text(digest);
  EXPECT_EQ(mail["subject"].toString(), utf8(text.title));
  // Only a subject this long gets split across several encoded words, so this makes sure the
  // reassembled subject is the part being tested.
  EXPECT_GT(text.title.size(), 45u) << "a subject of more than one encoded word";
  // The sender is shown with the program's display name ahead of the address.
  EXPECT_EQ(mail["from"].toString(), QString::fromUtf8("店长软件 <shop@example.com>"));
  EXPECT_EQ(mail["to"].toString(), "owner@example.com, team@example.com");
  EXPECT_EQ(mail["mail_from"].toString(), "shop@example.com");
  EXPECT_EQ(mail["rcpt_tos"].toArray(), QJsonArray({"owner@example.com", "team@example.com"}));
  EXPECT_EQ(mail["content_type"].toString(), "text/plain");
  EXPECT_EQ(mail["charset"].toString(), "utf-8");
  QString lines = digest_content(digest);
  // The body drops the title line and ends with a line end of its own.
  lines = lines.mid(lines.indexOf('\n') + 1) + "\n";
  // The body travels with the CR LF line ends of a mail.
  EXPECT_EQ(mail["body"].toString().toStdString(), lines.replace("\n", "\r\n").toStdString());
  // The server reports the body as 7-bit, so the UTF-8 text must travel in a transfer encoding,
  // and no line may exceed 100 characters.
  EXPECT_TRUE(mail["seven_bit"].toBool());
  EXPECT_LE(mail["longest_line"].toInt(), 100);
}

// smtp:// with a password upgrades with STARTTLS or sends nothing: this server offers
// no encryption, so the password never crosses.
TEST(AlertChannels, MailNeverSendsAPasswordInTheClear) {
  testing::MailServer server;
  MailSettings mail = mail_to(server.address());
  mail.user = "shop@example.com";
  mail.password = "PASSWORD";
  const Delivery delivery = MailChannel(mail, 5s).send(sample_digest());
  EXPECT_EQ(delivery.result, Delivery::Result::failed);
  // The failure reason is the shared kAlertNoEncryption text rather than an SMTP error, and no
  // mail reaches the server.
  EXPECT_EQ(delivery.reason, kAlertNoEncryption);
  EXPECT_TRUE(server.mails().empty());
}

// The channels of a settings file whose [请求] names a proxy stand-in on 127.0.0.1
// with a user and a password; the addresses of [提醒] are on a host that does not
// exist, so only the proxy can deliver.
std::vector<std::unique_ptr<AlertChannel>> channels_through_proxy(int proxy_port,
                                                                  const std::string& alerts) {
  const testing::TempDir directory;
  // The settings file is written inside a temporary directory that is removed on return, so the
  // settings are loaded before that happens.
  const std::filesystem::path file = directory.file("店长设置.ini");
  // The password contains a colon, which the Basic credentials must carry unchanged. Desktop
  // notifications are turned off so that only the channels passed in are built.
  testing::write_file(
      file, gbk("[请求]\r\n代理=127.0.0.1:" + std::to_string(proxy_port) +
                "\r\n代理用户=seller\r\n代理密码=p:w\r\n[提醒]\r\n桌面通知=否\r\n" + alerts));
  const Settings settings = load_settings(file);
  // Any problem found in the settings is printed as one line, so a typo in the test text shows up
  // in the test output.
  EXPECT_TRUE(settings.problems.empty()) << gbk_to_utf8(settings_problems_line(settings.problems));
  return configured_channels(settings);
}

// This is the Basic scheme value for the user and password that channels_through_proxy writes,
// with the two joined by a colon.
constexpr char kProxyCredentials[] = "Basic c2VsbGVyOnA6dw==";  // seller:p:w

TEST(AlertChannels, RobotsAndWebhookPostThroughTheProxyOfTheSettings) {
  test_support::LocalServer proxy;
  // Every POST is answered with errcode 0 so both robots count as accepted, whatever path they
  // used.
  proxy.server().Post(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"errcode":0,"errmsg":"ok"})", "application/json");
  });
  proxy.start();
  const auto channels =
      channels_through_proxy(proxy.port(),
                             "钉钉机器人=http://robots.invalid/dingtalk?access_token=T\r\n"
                             "企业微信机器人=http://robots.invalid/wecom?key=K\r\n"
                             "网络钩子=http://robots.invalid/hook\r\n");
  const Digest digest = sample_digest();
  for (const ChannelDelivery& delivery : deliver_digest(digest, channels)) {
    EXPECT_EQ(delivery.delivery.result, Delivery::Result::sent) << gbk_to_utf8(delivery.channel);
  }

  // Sorting by target makes the checks independent of the order in which the three posts reached
  // the proxy.
  std::vector<test_support::RecordedRequest> posts = proxy.requests();
  std::sort(posts.begin(), posts.end(),
            [](const auto& a, const auto& b) { return a.target < b.target; });
  ASSERT_EQ(posts.size(), 3u);
  // The proxy sees the absolute address, because the request goes to the proxy and not to the
  // unresolvable host.
  EXPECT_EQ(posts[0].target, "http://robots.invalid/dingtalk?access_token=T");
  EXPECT_EQ(posts[1].target, "http://robots.invalid/hook");
  EXPECT_EQ(posts[2].target, "http://robots.invalid/wecom?key=K");
  for (const test_support::RecordedRequest& post : posts) {
    EXPECT_EQ(post.header("Proxy-Authorization"), kProxyCredentials) << post.target;
  }
  EXPECT_EQ(json_body(posts[0])["text"].toObject()["content"].toString(), digest_content(digest));
  // The sample digest has three rows, and the webhook posts all of them.
  EXPECT_EQ(json_body(posts[1])["rows"].toArray().size(), 3);
}

// Mail is no HTTP: the client asks the proxy for a tunnel to the mail server and
// speaks SMTP through it.
TEST(AlertChannels, MailTunnelsThroughTheProxyOfTheSettings) {
  testing::MailServer server;
  // The tunnel always forwards to the mail server's port whatever host is named, so mail.invalid
  // arriving at the server proves the mail went through the tunnel.
  test_support::TunnelProxy proxy(server.port());
  const auto channels = channels_through_proxy(
      proxy.port(),
      "邮件服务器=smtp://"
      "mail.invalid:25\r\n收件人=owner@example.com\r\n发件人=shop@example.com\r\n");
  const std::vector<ChannelDelivery> deliveries = deliver_digest(sample_digest(), channels);
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].delivery.result, Delivery::Result::sent)
      << gbk_to_utf8(deliveries[0].delivery.reason);
  ASSERT_EQ(server.mails().size(), 1u);
  EXPECT_EQ(server.mails()[0]["subject"].toString(), utf8(digest_text(sample_digest()).title));
  const std::vector<std::string> tunnels = proxy.requests();
  ASSERT_EQ(tunnels.size(), 1u);
  // The CONNECT must name the host and port from the settings, not an address already resolved.
  EXPECT_TRUE(tunnels[0].starts_with("CONNECT mail.invalid:25 HTTP/1.1\r\n")) << tunnels[0];
  EXPECT_NE(tunnels[0].find(std::string("Proxy-Authorization: ") + kProxyCredentials),
            std::string::npos)
      << tunnels[0];
}

// A window that closes waits for the digests on their way, but only so long.
TEST(AlertChannels, BackgroundDeliveryIsWaitedForWithinABound) {
  BackgroundDelivery delivery;  // before the robots: it ends after they let go
  FakeRobots robots;
  // The counter is atomic because the report callback may run on a delivery thread.
  std::atomic<int> reports{0};
  const auto count_report = [&reports](const std::vector<ChannelDelivery>&) { ++reports; };
  const auto webhook_at = [&robots](std::string_view path) {
    // The 10s timeout is longer than either bound below, so a silent hook is still pending when
    // finish_within gives up.
    return channels_of(std::make_unique<WebhookChannel>(robots.url(path), 10s));
  };
  delivery.send(sample_digest(), webhook_at("/hook"), count_report);
  delivery.send(sample_digest(), webhook_at("/fail"), count_report);
  // The bound is met only when both sends have ended, and the /fail send ends with the one report.
  EXPECT_TRUE(delivery.finish_within(5s));
  EXPECT_EQ(robots.posts_to("/hook").size(), 1u);
  EXPECT_EQ(reports, 1) << "the failed channel only";

  delivery.send(sample_digest(), webhook_at("/silent"), count_report);
  // Returns false because the /silent send is still waiting when 200ms run out.
  EXPECT_FALSE(delivery.finish_within(200ms));
}

// Sets or unsets an environment variable for its scope and restores the earlier state afterwards.
// A null value means unset.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
    value.isNull() ? qunsetenv(name) : qputenv(name, value);
  }
  ~ScopedEnvironment() { had_ ? qputenv(name_, previous_) : qunsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object, as the string literals used
  // here do.
  const char* name_;
  bool had_;
  QByteArray previous_;
};

TEST(DesktopNotification, GoesToTheSessionBusNotificationService) {
  testing::PrivateSessionBus bus;
  ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus.address()));
  const Digest digest = hostile_digest();
  const DigestText text = digest_text(digest);
  DesktopNotificationChannel channel(5s);
  // A bus without a notification service makes the channel skip rather than fail.
  EXPECT_EQ(channel.send(digest).result, Delivery::Result::skipped)
      << "a bus without a notification service";
  {
    // The second argument decides whether the service accepts body markup. With it, the body comes
    // back HTML-escaped; without it, the body is sent raw, as the plain service below shows.
    testing::NotificationService service(bus.address(), true);
    EXPECT_EQ(channel.send(digest).result, Delivery::Result::sent);
    const std::vector<testing::Notification> shown = service.notifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].app_name, QString::fromUtf8("店长软件"));
    EXPECT_EQ(shown[0].summary, utf8(text.title));
    const QString content = digest_content(digest);
    // The body is the digest without its title line, which travels as the summary instead.
    EXPECT_EQ(shown[0].body, content.mid(content.indexOf('\n') + 1).toHtmlEscaped())
        << "markup in a keyword is shown as text";
    EXPECT_EQ(shown[0].hints["desktop-entry"].toString(), "shopkeeper");
  }
  {
    testing::NotificationService plain_service(bus.address(), false);
    EXPECT_EQ(channel.send(digest).result, Delivery::Result::sent);
    ASSERT_EQ(plain_service.notifications().size(), 1u);
    EXPECT_TRUE(plain_service.notifications()[0].body.contains("<b>&"));
  }
}

TEST(DesktopNotification, WithoutASessionBusItIsSkipped) {
  testing::TempDir empty;
  // Unsetting the address and pointing XDG_RUNTIME_DIR at an empty directory leaves no bus to fall
  // back on.
  ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", QByteArray());
  ScopedEnvironment runtime("XDG_RUNTIME_DIR", QByteArray::fromStdString(empty.path().string()));
  EXPECT_EQ(DesktopNotificationChannel(1s).send(sample_digest()).result, Delivery::Result::skipped);
  // An address naming a socket path where nothing exists is skipped too, within the 1s timeout.
  ScopedEnvironment gone("DBUS_SESSION_BUS_ADDRESS",
                         QByteArray::fromStdString("unix:path=" + empty.file("bus").string()));
  EXPECT_EQ(DesktopNotificationChannel(1s).send(sample_digest()).result, Delivery::Result::skipped);
}

}  // namespace
}  // namespace shop
