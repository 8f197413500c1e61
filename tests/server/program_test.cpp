// orvane-server as an administrator uses it: the built program, its texts and exit codes.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace orvane {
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

TEST_F(Program, AServerStopsAtItsEaseWhenAskedTo) {
  ASSERT_TRUE(Run(server + "init").starts_with("ok"));
  struct Row {
    std::string signal;
    std::string address;
  };
  for (const Row& row : {Row{"TERM", "127.0.0.1"}, Row{"INT", "[::1]"}, Row{"HUP", "127.0.0.1"}}) {
    // The shell waits until the server says that it listens, then asks it to stop.
    const std::string script = "bash -c '" + server + "serve --listen " + row.address +
                               ":0 > out 2> err & for i in $(seq 100); do grep -q слуша out && "
                               "break; sleep 0.05; done; kill -" +
                               row.signal + " $!; wait $!; code=$?; cat out; exit $code'";
    const std::string said = Run(script);
    EXPECT_TRUE(said.starts_with("ok: Сървърът слуша на " + row.address + ":")) << said;
    EXPECT_TRUE(said.ends_with("Сървърът спря.\n")) << said;
  }
}

}  // namespace
}  // namespace orvane
