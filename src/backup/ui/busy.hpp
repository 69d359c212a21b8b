#pragma once
// Long work (scrypt, reading every backup) off the window's thread, so that the window keeps
// painting while it runs. Only work that touches no widget and asks nothing goes here.
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

namespace kelvo {

template <class F>
auto runKeepingAlive(F&& work)
{
    std::atomic<bool> done{false};
    decltype(work()) result{};
    std::thread worker([&] {
        result = work();
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return result;
}

} // namespace kelvo
