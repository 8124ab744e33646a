// Stands in for the main program in the update tests: appends its file name,
// process id and where its standard input, output and error lead to runs.log
// beside itself, then waits to be ended, for two minutes at most so that
// nothing outlives a failed test for long.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

int main()
{
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    {
        std::ofstream log(self.parent_path() / "runs.log", std::ios::app);
        log << self.filename().string() << ' ' << getpid();
        for (const char* stream : {"/proc/self/fd/0", "/proc/self/fd/1", "/proc/self/fd/2"}) {
            std::error_code unreadable;
            log << ' ' << std::filesystem::read_symlink(stream, unreadable).string();
        }
        log << '\n';
    }
    std::this_thread::sleep_for(std::chrono::minutes(2));
    return 0;
}
