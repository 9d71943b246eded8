#include "platform/gui/stopsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// The writing end of the socket pair, read by the handler; -1 while no
// watch exists.
volatile std::sig_atomic_t g_writeEnd = -1;

extern "C" void OnStopSignal(int signal) {
    const int savedErrno = errno;
    const int fd = g_writeEnd;
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // A full socket means signals already wait to be handled: this one
        // may go.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

const int TStopSignalWatch::Signals[3] = {SIGTERM, SIGINT, SIGHUP};

struct TStopSignalWatch::Impl {
    int ends[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous[3] = {};
    bool installed[3] = {};
    std::function<void(int)> action;

    void ReadSignals() {
        unsigned char numbers[64];
        for (;;) {
            const ssize_t n = ::read(ends[1], numbers, sizeof numbers);
            if (n <= 0)
                return;
            for (ssize_t i = 0; i < n; ++i)
                if (action)
                    action(numbers[i]);
        }
    }
};

TStopSignalWatch::TStopSignalWatch(std::function<void(int)> action)
    : impl_(std::make_unique<Impl>()) {
    if (g_writeEnd >= 0)
        throw std::logic_error("Only one stop-signal watch may exist at a time");
    impl_->action = std::move(action);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, impl_->ends) != 0) {
        // Without the pair the signals keep their default: the program then
        // ends as it did before, which is all that can be done.
        impl_->ends[0] = impl_->ends[1] = -1;
        return;
    }
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->ends[1], QSocketNotifier::Read);
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated,
                     [impl = impl_.get()] { impl->ReadSignals(); });
    g_writeEnd = impl_->ends[0];

    struct sigaction handler = {};
    handler.sa_handler = OnStopSignal;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int i = 0; i < 3; ++i) {
        // A signal ignored from the start (nohup, a background job of a
        // script) stays ignored: whoever started the program asked so.
        if (::sigaction(Signals[i], nullptr, &impl_->previous[i]) != 0 ||
            impl_->previous[i].sa_handler == SIG_IGN)
            continue;
        impl_->installed[i] = ::sigaction(Signals[i], &handler, nullptr) == 0;
    }
}

TStopSignalWatch::~TStopSignalWatch() {
    for (int i = 0; i < 3; ++i)
        if (impl_->installed[i])
            ::sigaction(Signals[i], &impl_->previous[i], nullptr);
    g_writeEnd = -1;
    impl_->notifier.reset();
    for (int& end : impl_->ends)
        if (end >= 0)
            ::close(end);
}

} // namespace platform
