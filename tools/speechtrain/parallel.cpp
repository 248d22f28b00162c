// Jobs over worker processes: the engine keeps its state in globals, so every worker is a
// forked copy of the trainer that runs a share of the jobs and sends their results back.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/speechtrain/model.h"

namespace speechtrain {

namespace {

bool writeAll(int fd, const void* p, size_t n) {
  const char* c = static_cast<const char*>(p);
  while (n > 0) {
    const ssize_t w = write(fd, c, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    c += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool readAll(int fd, void* p, size_t n) {
  char* c = static_cast<char*>(p);
  while (n > 0) {
    const ssize_t r = read(fd, c, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    c += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

u32 g_workers = 8;

bool runJobs(size_t count, const std::function<bool(size_t, std::string*)>& job, std::vector<std::string>* results,
             std::string* err) {
  results->assign(count, {});
  const size_t workers = std::max<size_t>(1, std::min<size_t>(g_workers, count));
  struct Worker {
    pid_t Pid;
    int Fd;
  };
  std::vector<Worker> ws;
  for (size_t w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) {
      *err = "cannot make a pipe";
      return false;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
      *err = "cannot start a worker";
      return false;
    }
    if (pid == 0) {
      close(fds[0]);
      // Each record: job number, ok flag, length, bytes (the result or the error text).
      for (size_t i = w; i < count; i += workers) {
        std::string out;
        const u8 ok = job(i, &out) ? 1 : 0;
        const u64 head[2] = {i, out.size()};
        if (!writeAll(fds[1], head, sizeof head) || !writeAll(fds[1], &ok, 1) ||
            !writeAll(fds[1], out.data(), out.size()))
          _exit(1);
        if (!ok) break;
      }
      close(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    ws.push_back({pid, fds[0]});
  }
  // Workers fill their pipes in turn; reading one worker to its end lets the others block
  // meanwhile, which costs nothing but their idle time, so read them round-robin.
  bool ok = true;
  std::vector<bool> open(ws.size(), true);
  size_t left = ws.size();
  while (left > 0) {
    for (size_t w = 0; w < ws.size(); ++w) {
      if (!open[w]) continue;
      u64 head[2];
      u8 flag = 0;
      if (!readAll(ws[w].Fd, head, sizeof head)) {
        open[w] = false;
        --left;
        continue;
      }
      std::string data(head[1], '\0');
      if (!readAll(ws[w].Fd, &flag, 1) || !readAll(ws[w].Fd, data.data(), data.size()) || head[0] >= count) {
        open[w] = false;
        --left;
        ok = false;
        *err = "a worker's results were cut short";
        continue;
      }
      if (!flag) {
        ok = false;
        *err = data;
      } else {
        (*results)[head[0]] = std::move(data);
      }
    }
  }
  for (const Worker& w : ws) {
    close(w.Fd);
    int status = 0;
    waitpid(w.Pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      if (ok) *err = "a worker failed";
      ok = false;
    }
  }
  return ok;
}

}  // namespace speechtrain
