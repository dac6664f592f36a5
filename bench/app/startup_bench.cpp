// Measures a program's start-up: the time from exec to its first top-level
// window being mapped on the X display, the CPU time its threads had used by
// then (less swayed by a busy machine than the wall time), and its resident
// memory once the window is up. Runs each program N times and prints medians.
//
//   bench_startup <runs> <program> [<program> ...]
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long rssKiB(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// CPU time (ms) used so far by one thread, from the scheduler's own
// accounting (nanoseconds, unlike /proc/<pid>/stat's ticks).
double threadCpuMs(const std::string &task)
{
    std::ifstream in(task + "/schedstat");
    double runNs = 0;
    return in >> runNs ? runNs / 1e6 : 0;
}

// CPU time (ms) used so far by all threads of a process.
double cpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    double ms = 0;
    while (dirent *e = readdir(dir))
        if (e->d_name[0] != '.')
            ms += threadCpuMs(tasks + "/" + e->d_name);
    closedir(dir);
    return ms;
}

struct Sample {
    double ms;
    double cpu;
    double mainCpu; // the main (window) thread's part
    long kib;
};

bool runOnce(xcb_connection_t *c, xcb_window_t root, const char *program, Sample &out)
{
    // Drain events left from earlier runs.
    while (xcb_generic_event_t *e = xcb_poll_for_event(c))
        free(e);
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    bool mapped = false;
    while (!mapped) {
        if (Clock::now() - start > std::chrono::seconds(20))
            break;
        xcb_generic_event_t *e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c))
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            auto *m = reinterpret_cast<xcb_map_notify_event_t *>(e);
            if (m->event == root) {
                xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, m->window), nullptr);
                if (g && g->width > 200)
                    mapped = true;
                free(g);
            }
        }
        free(e);
    }
    out.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    out.cpu = cpuMs(pid);
    out.mainCpu = threadCpuMs("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid));
    // Memory once the first frame has settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    out.kib = rssKiB(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    (void)root;
    return mapped;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <runs> <program>...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    // Runs alternate between the programs so that a busy moment of the
    // machine falls on all of them alike, and each round starts one program
    // further on, so that none always follows the same one (on a loaded
    // machine the program run just after another's exit is slowed).
    const int programs = argc - 2;
    std::vector<std::vector<double>> ms(programs), cpu(programs), mainCpu(programs), mib(programs);
    for (int i = 0; i < runs; ++i) {
        for (int k = 0; k < programs; ++k) {
            const int p = (i + k) % programs;
            Sample s{};
            if (!runOnce(c, root, argv[p + 2], s)) {
                std::fprintf(stderr, "%s: no window within 20 s\n", argv[p + 2]);
                return 1;
            }
            ms[p].push_back(s.ms);
            cpu[p].push_back(s.cpu);
            mainCpu[p].push_back(s.mainCpu);
            mib[p].push_back(s.kib / 1024.0);
        }
    }
    for (int p = 0; p < programs; ++p) {
        const double m = median(ms[p]), c = median(cpu[p]), w = median(mainCpu[p]), r = median(mib[p]);
        std::printf("%-40s start-up %7.1f ms (median of %d)  CPU to window %6.1f ms (window thread %6.1f)  resident "
                    "%6.1f MiB",
                    argv[p + 2], m, runs, c, w, r);
        if (p == 0)
            std::printf("  [floor]\n");
        else
            std::printf("  %.2fx floor time, %.2fx floor CPU (window thread %.2fx), %+.1f MiB\n", m / median(ms[0]),
                        c / median(cpu[0]), w / median(mainCpu[0]), r - median(mib[0]));
    }
    xcb_disconnect(c);
    return 0;
}
