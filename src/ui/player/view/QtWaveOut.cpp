/*
 * Plays 16-bit PCM through the default Qt audio output on a thread named "sound". QtWaveOut is the
 * caller's side: it forwards each call to a QtWaveOutWorker on that thread. Open, Pause, Reset and
 * Close block until the worker is done, while Write is queued so the caller does not wait. The
 * worker keeps pending_ bytes the sink has not taken yet, plus the running byte total at the end
 * of each written block. Every 20 ms a timer pushes more bytes and calls the done callback once
 * for each block the sink has played past.
 */
#include "ui/player/view/QtWaveOut.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <deque>

namespace kx {

// Everything here runs on the sound thread.
class QtWaveOutWorker : public QObject {
  public:
    bool Open(const WaveFormat& format, WaveOut::DoneCallback done) {
        // Reopening drops any queued audio and the previous callback before the new format is
        // tried.
        Close();
        QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
        QAudioFormat audioFormat;
        audioFormat.setChannelCount(format.channels);
        audioFormat.setSampleRate(format.sampleRate);
        // Samples are always 16-bit integers; only the channel count and rate come from format.
        audioFormat.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(audioFormat)) return false;
        sink_ = std::make_unique<QAudioSink>(device, audioFormat);
        bytesPerSecond_ = format.bytesPerSecond();
        // The sink in push mode hands back the device it reads from. On failure the sink is
        // dropped and the new callback is not kept.
        io_ = sink_->start();
        if (!io_ || sink_->error() != QAudio::NoError) {
            sink_.reset();
            io_ = nullptr;
            return false;
        }
        done_ = std::move(done);
        written_ = 0;
        blockEnds_.clear();
        pending_.clear();
        // The timer is made on the first Open, on this thread, so its timeouts run here; later
        // opens only restart it.
        if (!timer_) {
            timer_ = std::make_unique<QTimer>();
            QObject::connect(timer_.get(), &QTimer::timeout, [this] { Poll(); });
        }
        timer_->start(20);
        return true;
    }

    void Write(const QByteArray& block) {
        if (!sink_) return;
        pending_.append(block);
        written_ += block.size();
        // Stores cumulative end offsets: blocks of 4000 and 3000 bytes store 4000 and 7000.
        blockEnds_.push_back(written_);
        // A paused sink resumes on the next write.
        if (sink_->state() == QAudio::SuspendedState) sink_->resume();
        Push();
    }

    void Pause() {
        if (sink_) sink_->suspend();
    }

    void Reset() {
        pending_.clear();
        blockEnds_.clear();
        if (sink_) {
            sink_->reset();
            // The reset sink needs a fresh start and a new device; the byte count restarts
            // together with the emptied block list.
            io_ = sink_->start();
            written_ = 0;
        }
    }

    void Close() {
        if (timer_) timer_->stop();
        pending_.clear();
        blockEnds_.clear();
        if (sink_) sink_->stop();
        sink_.reset();
        io_ = nullptr;
        done_ = nullptr;
    }

  private:
    void Push() {
        while (io_ && !pending_.isEmpty()) {
            // The sink may take only part of the bytes; the rest stays pending for the next Push
            // or Poll. A result of zero or less ends the loop.
            qint64 taken = io_->write(pending_);
            if (taken <= 0) break;
            pending_.remove(0, taken);
        }
    }

    void Poll() {
        if (!sink_) return;
        Push();
        // Converts played time to bytes. For example, 500000 us at 176400 bytes per second is
        // 88200 bytes, which passes both the 4000 and 7000 ends.
        qint64 played = sink_->processedUSecs() * bytesPerSecond_ / 1'000'000;
        while (!blockEnds_.empty() && blockEnds_.front() <= played) {
            blockEnds_.pop_front();
            // done_ runs on the sound thread, once per finished block.
            if (done_) done_();
        }
    }

    std::unique_ptr<QAudioSink> sink_;
    QIODevice* io_ = nullptr;  // owned by the sink
    std::unique_ptr<QTimer> timer_;
    WaveOut::DoneCallback done_;
    QByteArray pending_;
    std::deque<qint64> blockEnds_;
    qint64 written_ = 0;
    qint64 bytesPerSecond_ = 1;
};

QtWaveOut::QtWaveOut() : worker_(new QtWaveOutWorker) {
    worker_->moveToThread(&thread_);
    // The worker is deleted on its own thread once that thread finishes.
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("sound"));
    thread_.start();
}

QtWaveOut::~QtWaveOut() {
    // Closes the sink on the sound thread and waits for it, then stops the thread, whose finished
    // signal deletes the worker.
    QMetaObject::invokeMethod(
        worker_, [worker = worker_] { worker->Close(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

bool QtWaveOut::Open(const WaveFormat& format, DoneCallback done) {
    bool opened = false;
    QMetaObject::invokeMethod(
        worker_, [&, worker = worker_] { opened = worker->Open(format, std::move(done)); },
        Qt::BlockingQueuedConnection);
    return opened;
}

bool QtWaveOut::Write(const std::uint8_t* data, std::size_t size) {
    // The bytes are copied here, so the caller may reuse data once Write returns. true comes back
    // before the block reaches the sink.
    QByteArray block(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QMetaObject::invokeMethod(
        worker_, [block, worker = worker_] { worker->Write(block); }, Qt::QueuedConnection);
    return true;
}

void QtWaveOut::Pause() {
    QMetaObject::invokeMethod(
        worker_, [worker = worker_] { worker->Pause(); }, Qt::BlockingQueuedConnection);
}

void QtWaveOut::Reset() {
    QMetaObject::invokeMethod(
        worker_, [worker = worker_] { worker->Reset(); }, Qt::BlockingQueuedConnection);
}

void QtWaveOut::Close() {
    QMetaObject::invokeMethod(
        worker_, [worker = worker_] { worker->Close(); }, Qt::BlockingQueuedConnection);
}

}  // namespace kx
