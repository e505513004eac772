// The main of the native test programs. Run as usual it is GoogleTest's own main.
//
// Given --cases_in_turn and a --gtest_filter that lists whole test names, it runs the listed cases one after
// another in one process, as ctest's entries of the suites do (cmake/TestCases.cmake): starting a sanitized
// test program costs more than most of its cases. Yet every case still runs and fails by its name:
// - a case that crashes or is ended by a sanitizer fails, and the cases after it run in a new process;
// - a case still running after --case_timeout=<seconds> (default 300) is killed and fails, and the cases
//   after it run in a new process;
// - when the process fails only at its end (a leak the leak checker found, say), each of its cases runs
//   again alone, so that the cases at fault fail by their names.
// The cases run in processes forked from this one before it ran any case, each as fresh as a program started
// anew.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Options {
    bool inTurn = false;
    int timeoutSeconds = 300;
};

Options TakeOptions(int& argc, char** argv)
{
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--cases_in_turn")
            options.inTurn = true;
        else if (arg.substr(0, 15) == "--case_timeout=")
            options.timeoutSeconds = std::atoi(argv[i] + 15);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return options;
}

// The cases of a filter that lists whole test names, in the order the program declares them; a listed name
// the program does not declare goes into `unknown`, to fail rather than pass unseen. A filter with patterns or
// exclusions is not such a list: the program then runs as usual.
bool ListedCases(std::vector<std::string>& cases, std::vector<std::string>& unknown)
{
    const std::string filter = GTEST_FLAG_GET(filter);
    if (filter.find_first_of("*?-") != std::string::npos)
        return false;
    std::set<std::string> wanted;
    for (std::size_t start = 0; start <= filter.size();) {
        std::size_t colon = filter.find(':', start);
        if (colon == std::string::npos)
            colon = filter.size();
        if (colon > start)
            wanted.insert(filter.substr(start, colon - start));
        start = colon + 1;
    }
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
            if (wanted.erase(name) != 0)
                cases.push_back(name);
        }
    }
    unknown.assign(wanted.begin(), wanted.end());
    return true;
}

// Tells the runner through a pipe which case starts and how each ended: "S", "P" (passed or skipped) or
// "F" (failed), a space and the case's name, a line each. Only the process that runs the cases writes: a
// process a case forks does not.
class Progress : public testing::EmptyTestEventListener {
public:
    explicit Progress(int fd) : fd_(fd), pid_(::getpid()) {}

    void OnTestStart(const testing::TestInfo& info) override { Tell('S', info); }
    void OnTestEnd(const testing::TestInfo& info) override { Tell(info.result()->Failed() ? 'F' : 'P', info); }

private:
    void Tell(char what, const testing::TestInfo& info)
    {
        if (::getpid() != pid_)
            return;
        std::string line = std::string(1, what) + " " + info.test_suite_name() + "." + info.name() + "\n";
        for (std::size_t done = 0; done < line.size();) {
            const ssize_t wrote = ::write(fd_, line.data() + done, line.size() - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return;
            done += static_cast<std::size_t>(wrote);
        }
    }

    int fd_;
    pid_t pid_;
};

std::string Joined(const std::vector<std::string>& names, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to; ++i)
        text += (text.empty() ? "" : ":") + names[i];
    return text;
}

std::string HowItEnded(int status)
{
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

// One process running cases[from, to) in turn.
struct Run {
    std::size_t ended = 0;     // cases that ended, from `from` on
    std::set<std::string> failed;  // of those, the ones that failed
    bool inCase = false;       // the process ended inside the case after them
    bool timedOut = false;
    int status = 0;
};

// The child's side: runs the cases with the progress listener and answers the exit code. Never returns.
[[noreturn]] void RunCases(const std::string& filter, int progress)
{
    GTEST_FLAG_SET(filter, filter);
    testing::UnitTest::GetInstance()->listeners().Append(new Progress(progress));
    std::exit(RUN_ALL_TESTS());
}

Run RunInTurn(const std::vector<std::string>& cases, std::size_t from, std::size_t to, int timeoutSeconds)
{
    Run run;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        std::perror("cases_in_turn: pipe");
        std::exit(2);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("cases_in_turn: fork");
        std::exit(2);
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        RunCases(Joined(cases, from, to), pipeFds[1]);
    }
    ::close(pipeFds[1]);

    // Lines until the child ends, or until a case outlasts its time. The pipe may stay open after it: a
    // process a case started may hold it.
    const int childFd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    std::string pending;
    auto take = [&run, &pending](const char* bytes, std::size_t count) {
        pending.append(bytes, count);
        for (std::size_t newline; (newline = pending.find('\n')) != std::string::npos; pending.erase(0, newline + 1)) {
            if (newline < 3)
                continue;
            if (pending[0] == 'S') {
                run.inCase = true;
            } else {
                run.inCase = false;
                ++run.ended;
                if (pending[0] == 'F')
                    run.failed.insert(pending.substr(2, newline - 2));
            }
        }
    };
    for (bool childEnded = false, pipeOpen = true; pipeOpen;) {
        pollfd ready[2] = {{pipeFds[0], POLLIN, 0}, {childFd, POLLIN, 0}};
        const int waited = ::poll(ready, childFd >= 0 && !childEnded ? 2 : 1, childEnded ? 0 : timeoutSeconds * 1000);
        if (waited < 0 && errno == EINTR)
            continue;
        if (waited == 0 && !childEnded) {
            run.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        if (ready[1].revents != 0)
            childEnded = true; // what it wrote is still read, without waiting any longer
        if (ready[0].revents == 0) {
            pipeOpen = !childEnded;
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        take(buffer, static_cast<std::size_t>(got));
    }
    if (childFd >= 0)
        ::close(childFd);
    ::close(pipeFds[0]);
    while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = TakeOptions(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    std::vector<std::string> cases, unknown;
    if (!options.inTurn || !ListedCases(cases, unknown))
        return RUN_ALL_TESTS();

    std::vector<std::string> failed;
    auto fail = [&failed](const std::string& name, const std::string& why) {
        std::printf("[  FAILED  ] %s (%s)\n", name.c_str(), why.c_str());
        failed.push_back(name + " (" + why + ")");
    };
    for (const std::string& name : unknown)
        fail(name, "not a test of this program");

    for (std::size_t from = 0; from < cases.size();) {
        const Run run = RunInTurn(cases, from, cases.size(), options.timeoutSeconds);
        for (std::size_t i = from; i < from + run.ended; ++i)
            if (run.failed.count(cases[i]) != 0)
                failed.push_back(cases[i]);
        std::size_t next = from + run.ended;
        if (next < cases.size() && (run.inCase || run.timedOut)) {
            fail(cases[next], run.timedOut ? "still running after " + std::to_string(options.timeoutSeconds) + " s, killed"
                                           : HowItEnded(run.status));
            from = next + 1;
            continue;
        }
        const bool endedWell = WIFEXITED(run.status) && (WEXITSTATUS(run.status) == 0 ||
                                                         (WEXITSTATUS(run.status) == 1 && !run.failed.empty()));
        if (next < cases.size() || !endedWell) {
            // The process failed outside every case, at its start or at its end: each case again alone.
            std::printf("\ncases_in_turn: the process of %zu case(s) ended with %s outside a case; each runs "
                        "again alone\n", next - from, HowItEnded(run.status).c_str());
            bool atFault = !run.failed.empty();
            for (std::size_t i = from; i < next; ++i) {
                if (run.failed.count(cases[i]) != 0)
                    continue;
                const Run alone = RunInTurn(cases, i, i + 1, options.timeoutSeconds);
                if (alone.timedOut)
                    fail(cases[i], "still running after " + std::to_string(options.timeoutSeconds) + " s, killed");
                else if (!alone.failed.empty())
                    failed.push_back(cases[i]);
                else if (!(WIFEXITED(alone.status) && WEXITSTATUS(alone.status) == 0))
                    fail(cases[i], HowItEnded(alone.status) + " when run alone");
                else
                    continue;
                atFault = true;
            }
            if (next < cases.size()) {
                fail(cases[next], "did not start: " + HowItEnded(run.status));
                ++next;
            } else if (!atFault) {
                fail(Joined(cases, from, next), "together they ended with " + HowItEnded(run.status) +
                                                    ", though each passes alone");
            }
        }
        from = next;
    }
    std::printf("\n%zu case(s) in turn: ", cases.size() + unknown.size());
    if (failed.empty()) {
        std::printf("all passed\n");
        return 0;
    }
    std::printf("%zu failed\n", failed.size());
    for (const std::string& name : failed)
        std::printf("case failed: %s\n", name.c_str());
    return 1;
}
