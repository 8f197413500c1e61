// orvane-server as an administrator uses it: the built program, its texts and exit codes.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "contract/points.h"
#include "contract/purchase_request.h"
#include "packet/clock.h"
#include "wire/remote_server.h"

namespace orvane::server {
namespace {

class Program : public testing::Test {
 protected:
  Program() {
    std::string pattern = testing::TempDir() + "orvane-program-XXXXXX";
    folder = mkdtemp(pattern.data());
  }
  ~Program() override { std::filesystem::remove_all(folder); }

  void Put(const std::string& file, const std::string& text) const {
    std::ofstream(folder / file) << text;
  }
  /// What the program said, all of it, and whether it was content.
  std::string Run(const std::string& arguments, const std::string& input = "") const {
    Put("input", input);
    const std::string command =
        "cd '" + folder.string() + "' && " + arguments + " < input > said 2>&1";
    const int status = std::system(command.c_str());
    std::ostringstream said;
    said << std::ifstream(folder / "said").rdbuf();
    return (WEXITSTATUS(status) == 0 ? "ok: " : "failed: ") + said.str();
  }

  /// What stands behind the words on their line, once the file has them; empty after half a minute.
  std::string WaitForWords(const std::string& file, const std::string& words) const {
    for (int i = 0; i < 600; ++i) {
      std::ostringstream text;
      text << std::ifstream(folder / file).rdbuf();
      const std::string said = text.str();
      const std::size_t at = said.find(words);
      const std::size_t end = at == std::string::npos ? at : said.find(".\n", at + words.size());
      if (end != std::string::npos) return said.substr(at + words.size(), end - at - words.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }

  const std::string server = ORVANE_BIN_DIR "/orvane-server ";
  std::filesystem::path folder;
};

TEST_F(Program, AnAdministratorsDayInItsOwnWords) {
  struct Row {
    std::string arguments;
    std::string input;
    std::string said;
  };
  const Row rows[] = {
      {"check", "",
       "failed: orvane-server: Няма файл „orvane.db“. Създайте базата с „orvane-server init“ или "
       "„orvane-server demo“.\n"},
      {"user add ivanova --name Мария", "тайна123\n",
       "failed: orvane-server: Няма файл „orvane.db“. Създайте базата с „orvane-server init“ или "
       "„orvane-server demo“.\n"},
      {"user add ivanova --name Мария", "къса\n",
       "failed: orvane-server: Паролата е твърде къса: трябват поне 6 знака.\n"},
      {"user add ivanova --name Мария --employee 5", "тайна123\n",
       "ok: Потребител „ivanova“ е добавен.\n"},
      {"user add petrov --name Иван --level -5", "тайна123\n",
       "failed: orvane-server: Нивото на потребителя е от 0 до 99.\n"},
      {"user add petrov --name Иван --employee 5", "тайна123\n",
       "failed: orvane-server: Служител 5 вече е свързан с потребител „ivanova“.\n"},
      {"user add Ivanova --name Мария", "тайна123\n",
       "failed: orvane-server: Вече има запис „Ivanova“.\n"},
      {"user passwd nobody", "тайна123\n", "failed: orvane-server: Няма потребител „nobody“.\n"},
      {"user passwd ivanova", "нова1234\n",
       "ok: Паролата на „ivanova“ е сменена, сесиите му приключиха.\n"},
      {"user block ivanova", "", "ok: Потребител „ivanova“ е блокиран.\n"},
      {"user block ivanova --undo", "", "ok: Потребител „ivanova“ е отблокиран.\n"},
      {"user rights ivanova Departments 1", "",
       "ok: Правата на „ivanova“ в „Дирекции“ вече са 1.\n"},
      {"user rights ivanova Никъде 1", "", "failed: orvane-server: Няма точка „Никъде“.\n"},
      {"check", "", "ok: Базата е наред.\n"},
      {"migrate", "", "ok: Базата е от последната версия.\n"},
      {"init", "",
       "failed: orvane-server: Базата вече е създадена. За обновяване изпълнете „orvane-server "
       "migrate“.\n"},
      {"demo", "",
       "failed: orvane-server: Базата вече съдържа потребители. Демонстрацията иска празна "
       "база.\n"},
      {"", "",
       "failed: orvane-server: Липсва команда или задължителен аргумент. Помощ: orvane-server "
       "--help\n"},
      {"check --idle-minutes 0", "",
       "failed: orvane-server: Грешна стойност „0“ на настройка „idle-minutes“ от флага "
       "--idle-minutes.\n"},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (i == 2) {
      EXPECT_TRUE(Run(server + "init --company Проба").starts_with("ok: Базата е създадена"));
    }
    EXPECT_EQ(Run(server + rows[i].arguments, rows[i].input), rows[i].said) << rows[i].arguments;
  }
}

TEST_F(Program, SettingsComeFromFileEnvironmentAndFlagsInThisOrder) {
  Put("orvane-server.toml", "database = 'file.db'\n");
  const auto missing = [](const std::string& file) {
    return "failed: orvane-server: Няма файл „" + file +
           "“. Създайте базата с „orvane-server init“ или „orvane-server demo“.\n";
  };
  EXPECT_EQ(Run(server + "check"), missing("file.db"));
  EXPECT_EQ(Run("ORVANE_DATABASE=environment.db " + server + "check"), missing("environment.db"));
  EXPECT_EQ(Run("ORVANE_DATABASE=environment.db " + server + "check --database flag.db"),
            missing("flag.db"));
  Put("other.toml", "database = 'other.db'\n");
  EXPECT_EQ(Run("ORVANE_CONFIG=other.toml " + server + "check"), missing("other.db"));
  Put("other.toml", "# more\n\nlisten = '127.0.0.1:0'\ndatabse = 'x'\n");
  EXPECT_EQ(Run(server + "check --config other.toml"),
            "failed: orvane-server: other.toml:4: непозната настройка „databse“.\n");
  Put("other.toml", "database = 'other.db'\nmay-approve-own = false\n");
  EXPECT_EQ(Run(server + "check --config other.toml"), missing("other.db"));
  EXPECT_EQ(
      Run(server + "check --may-approve-own maybe"),
      "failed: orvane-server: Грешна стойност „maybe“ на настройка „may-approve-own“ от флага "
      "--may-approve-own.\n");
  Put("other.toml", "pool-size = 1.5\n");
  EXPECT_EQ(
      Run(server + "check --config other.toml"),
      "failed: orvane-server: other.toml:1: настройка „pool-size“ трябва да е текст, цяло число, "
      "true или false.\n");
  EXPECT_EQ(Run(server + "check --config none.toml"),
            "failed: orvane-server: Файлът с настройки „none.toml“ не може да се прочете.\n");
  EXPECT_EQ(Run("ORVANE_LISTEN=abc " + server + "check"),
            "failed: orvane-server: Грешна стойност „abc“ на настройка „listen“ от променливата "
            "ORVANE_LISTEN.\n");
}

TEST_F(Program, TheDatabasesPasswordIsNeverPrinted) {
  for (const char* arguments :
       {"demo --database postgresql://o:s3cret@127.0.0.1:1/x",
        "demo --database 'host=127.0.0.1 port=1 password=s3cret'",
        "check --database 'host=127.0.0.1 port=s3cret password=s3cret'",
        "check --database 'host=127.0.0.1 password=x s3cret'", "demo postgresql://o:s3cret@db/x"}) {
    const std::string said = Run(server + arguments);
    EXPECT_TRUE(said.starts_with("failed: ")) << said;
    EXPECT_EQ(said.find("s3cret"), std::string::npos) << said;
  }
}

TEST_F(Program, WhatIsWrongAtTheStartIsTold) {
  // Was valid in January 2020.
  Put("cert.pem",
      "-----BEGIN CERTIFICATE-----\n"
      "MIIBDzCBtgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwHhcN\n"
      "MjAwMTAxMDAwMDAwWhcNMjAwMjAxMDAwMDAwWjAUMRIwEAYDVQQDDAlsb2NhbGhv\n"
      "c3QwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAAT/pnO27jsMkLj4wQPrcVI03PwJ\n"
      "ltbGe3no8hDNAZ+e/hzHnPhsRr2gW2Hy8YJ3m/4TedoodwEkC6w4DobIARULMAoG\n"
      "CCqGSM49BAMCA0gAMEUCIQDJRGK0+vSb0Jne8r7/BGKvO6qSqMRW/qvumUjbdB52\n"
      "MwIgAN2rfDV/otIWQKzHpaXpi0CAX2LnZQuYDVtZ3obxdb0=\n"
      "-----END CERTIFICATE-----\n");
  Put("key.pem", "");
  const std::string serve = server + "serve --tls-cert cert.pem --tls-key key.pem";
  std::filesystem::permissions(folder / "key.pem", std::filesystem::perms(0644));
  EXPECT_EQ(Run(serve),
            "failed: orvane-server: Ключът „key.pem“ е достъпен за всички на машината. Оставете го "
            "само на потребителя на сървъра: chmod 600 'key.pem'.\n");
  std::filesystem::permissions(folder / "key.pem", std::filesystem::perms(0600));
  EXPECT_EQ(
      Run(serve),
      "failed: orvane-server: Сертификатът „cert.pem“ изтече на 01.02.2020. Клиентите няма да "
      "го приемат; подновете го.\n");
  EXPECT_EQ(Run("ORVANE_DATABSE=x " + server + "check"),
            "failed: orvane-server: Непозната променлива „ORVANE_DATABSE“ в средата. Познати са "
            "ORVANE_CONFIG, ORVANE_DATABASE, ORVANE_LISTEN, ORVANE_TLS_CERT, ORVANE_TLS_KEY, "
            "ORVANE_REFLECTION, ORVANE_LOG_LEVEL, ORVANE_POOL_SIZE, ORVANE_IDLE_MINUTES, "
            "ORVANE_MAY_APPROVE_OWN.\n");
}

TEST_F(Program, RegistersComeFromFilesOrNotAtAll) {
  ASSERT_TRUE(Run(server + "init").starts_with("ok"));
  const auto refused = [](const std::string& why) {
    return "failed: orvane-server: " + why + "\n";
  };
  std::filesystem::create_directory(folder / "in");
  const struct {
    const char* file;
    const char* text;
    std::string said;
  } rows[] = {
      {"Towns.csv", "Code;Name\n", refused("Файлът „in/Towns.csv“ не е на никой регистър.")},
      {"Sections.csv", "Section;Nam\n", refused("Sections.csv:1: непозната колона „Nam“.")},
      {"Sections.csv", "Section,Name\n1,\"a\n\"\"b\"\nx,c\n",
       refused("Sections.csv:4: „x“ не е стойност на колона „Section“.")},
      {"Sections.csv", "Section;Name\n1;a;b\n",
       refused("Sections.csv, ред 2: стойностите са 3, а колоните 2.")},
      {"Sections.csv", "Section;Name\n1;\"a\n",
       refused("Sections.csv, ред 2: незатворени кавички.")},
      {"Sections.csv", "Section;Name;Chief\n1;a;\n2;b;77\n",
       refused("Sections.csv:3: редът сочи към друг, който го няма.")},
      {"Sections.csv", "Section;Name\r\n1;Цех\r\n\r\n2;Склад\r\n", "ok: Заредени са 2 реда.\n"},
      {"Sections.csv", "Section;Name\n3;a\n1;b\n", refused("Sections.csv:3: такъв ред вече има.")},
  };
  for (const auto& row : rows) {
    std::filesystem::remove(folder / "in" / "Towns.csv");
    Put(std::string("in/") + row.file, row.text);
    EXPECT_EQ(Run(server + "import in"), row.said) << row.text;
  }
  EXPECT_EQ(Run(server + "check"), "ok: Базата е наред.\n");
}

/// A command of its own process group, which ends with this value.
class Running {
 public:
  explicit Running(const std::string& script) : process_(fork()) {
    if (process_ != 0) return;
    setpgid(0, 0);
    execl("/bin/bash", "bash", "-ec", script.c_str(), nullptr);
    _exit(127);
  }
  ~Running() {
    kill(-process_, SIGKILL);
    waitpid(process_, nullptr, 0);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  const pid_t process_;
};

/// The indented lines of a section of README, one script.
std::string ScriptInReadme(const std::string& heading) {
  std::ifstream readme(ORVANE_SOURCE_DIR "/README.md");
  std::string script;
  bool inside = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("## ")) inside = line == heading;
    if (inside && line.starts_with("    ")) script += line.substr(4) + "\n";
  }
  return script;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
}

TEST_F(Program, TheStepsOfReadmeEndWithAUserWhoEntersARequest) {
  std::string script = ScriptInReadme("## Run a server");
  ASSERT_NE(script.find("serve"), std::string::npos);
  const std::string data = (folder / "data").string();
  ReplaceAll(script, "/var/lib/orvane", data);
  ReplaceAll(script, ":8011", ":0");
  Put("password", "тайна123\n");
  const Running running(
      "cd '" ORVANE_SOURCE_DIR "'; export PATH=" ORVANE_BIN_DIR ":$PATH\nexec < '" +
      (folder / "password").string() + "' > '" + (folder / "said").string() + "' 2>&1\n" + script);
  const std::string said = WaitForWords("said", "Сървърът слуша на 127.0.0.1:");
  ASSERT_NE(said, "");
  for (const char* file : {"/orvane.sqlite", "/orvane.sqlite-wal", "/orvane.sqlite-shm"}) {
    EXPECT_EQ(std::filesystem::status(data + file).permissions(), std::filesystem::perms(0600))
        << file;
  }

  auto remote = wire::RemoteServer::Open({.address = "127.0.0.1:" + said});
  ASSERT_TRUE(remote);
  LoginRequest login;
  login.login = "ivanova";
  login.password = "тайна123";
  const auto session = (*remote)->LogIn(login);
  ASSERT_TRUE(session) << session.GetFailure().message;
  const Caller caller{session->ticket, kOrvaneModuleNo,
                      static_cast<std::int32_t>(Point::PurchaseRequests)};
  const auto insert = [&](const char* provider, NamedValues values) {
    const Change change{ChangeKind::Insert, provider, {}, std::move(values)};
    auto answer = (*remote)->Apply(
        caller, {std::string(purchase_request::kServerClass), provider, 0, {}, {change}});
    EXPECT_TRUE(answer) << answer.GetFailure().message;
    if (!answer) return ApplyAnswer{};
    EXPECT_TRUE(answer->outcomes[0].applied) << answer->outcomes[0].failure->message;
    return *std::move(answer);
  };
  const ApplyAnswer head =
      insert("dspPurchaseOrder", {{"POIdNumber", -1},
                                  {"POVersion", 0},
                                  {"DocumentDate", session->zone.DayOf(SystemClock().Now())},
                                  {"CostCenter", 200},
                                  {"Notifier", 101},
                                  {"Supplier", 1001},
                                  {"KindSupply", 3},
                                  {"IncTranspInPrice", 1},
                                  {"KindCurrency", 1},
                                  {"RateOfExchange", Decimal(10'000'000, 7)},
                                  {"CurrSumPurchaseOrder", Decimal(0, 4)},
                                  {"SumPurchaseOrder", Decimal(0, 4)},
                                  {"Status", 2},
                                  {"OldVersion", false}});
  const ApplyAnswer row = insert("dspPurchaseOrderDet", {{"PurchaseOrderId", head.ownerData},
                                                         {"PurchaseOrderVer", 1},
                                                         {"RowNumber", 1},
                                                         {"SerialNumber", 1},
                                                         {"Measure", 100},
                                                         {"Quantity", 2.0},
                                                         {"Numerator", 1},
                                                         {"RowNumerator", 1},
                                                         {"CurrSumWithoutVAT", Decimal(0, 4)}});
  ASSERT_EQ(row.outcomes.size(), 1u);
  const Variant* amount = FindValue(row.outcomes[0].filled, "CurrSumWithoutVAT");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(*amount, Variant(Decimal(13, 0))) << "two packets of paper at 6,50";
}

TEST_F(Program, AServerStopsAtItsEaseWhenAskedTo) {
  ASSERT_TRUE(Run(server + "init").starts_with("ok"));
  struct Row {
    std::string signal;
    std::string address;
  };
  for (const Row& row : {Row{"TERM", "127.0.0.1"}, Row{"INT", "[::1]"}, Row{"HUP", "127.0.0.1"}}) {
    // The shell waits until the server says that it listens, then asks it to stop. Whatever
    // happens, a minute later it is over.
    const std::string script = "bash -c 'timeout -k 5 60 " + server + "serve --listen " +
                               row.address +
                               ":0 > out 2> err & for i in $(seq 600); do grep -q слуша out && "
                               "break; sleep 0.05; done; kill -" +
                               row.signal + " $!; wait $!; code=$?; cat out; exit $code'";
    const std::string said = Run(script);
    EXPECT_TRUE(said.starts_with("ok: Сървърът слуша на " + row.address + ":")) << said;
    EXPECT_TRUE(said.ends_with("Сървърът спря.\n")) << said;
  }
}

}  // namespace
}  // namespace orvane::server
