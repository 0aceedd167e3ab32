// The window's preview host (live_preview.h). One job at a time runs on its
// own thread with a cancel flag; it reads the current image, which nothing
// changes while a dialog is open, and writes only its own record, and posts
// kPreviewReadyMessage to the dialog when it ends. Everything else happens on
// the window's thread.
#include "app/preview/live_preview.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "app/dialogs/dialog_frame.h"
#include "app/display/view_commands.h"
#include "app/settings/app_settings.h"
#include "app/state/app_state.h"
#include "commands/geometry_args.h"
#include "commands/preview_region.h"

namespace {

bool SameValues(const CommandArgs& a, const CommandArgs& b) {
    for (int i = 0; i < kParamSlotCount; ++i)
        if (a.values[i] != b.values[i]) return false;
    return a.seed == b.seed && a.extra == b.extra && a.region == b.region;
}

// The image pixels that the view's visible part shows, and that the sampler
// reads for it: from the one under its top-left corner to the one past its
// bottom-right corner, clipped to the image.
PixelRect VisibleImageRect(const Canvas& canvas, const ImageRecord& image) {
    const Zoom zoom = canvas.viewport.zoom;
    const SIZE drawn = DrawnSizeOf(canvas);
    const auto first = [&](int64_t content) { return content * zoom.den / zoom.num; };
    const auto past = [&](int64_t content) {
        return (content * zoom.den + zoom.num - 1) / zoom.num + 1;
    };
    const int64_t left = first(canvas.viewport.scrollX);
    const int64_t top = first(canvas.viewport.scrollY);
    const int64_t right = past(canvas.viewport.scrollX + std::max<LONG>(drawn.cx, 1));
    const int64_t bottom = past(canvas.viewport.scrollY + std::max<LONG>(drawn.cy, 1));
    const PixelRect wanted{static_cast<int32_t>(std::min<int64_t>(left, image.Width())),
                           static_cast<int32_t>(std::min<int64_t>(top, image.Height())),
                           static_cast<int32_t>(std::min<int64_t>(right - left, image.Width())),
                           static_cast<int32_t>(std::min<int64_t>(bottom - top, image.Height()))};
    return ClipToImage(wanted, image.Width(), image.Height());
}

bool Covers(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           int64_t{inner.x} + inner.width <= int64_t{outer.x} + outer.width &&
           int64_t{inner.y} + inner.height <= int64_t{outer.y} + outer.height;
}

// A step that may change the size shows its whole result; the rotation,
// whose result is shown fitted in the view, turns a copy no larger than the
// view (a box average) when the picture is larger.
bool ShowsWholeResult(const ProcessingCommand& command) {
    return command.scope == CommandScope::kWholeImage || command.sizeAfter != nullptr;
}

bool TurnsASmallerCopy(const ProcessingCommand& command) {
    return std::string_view(command.batchName) == "rotate";
}

// The picture at most viewWidth x viewHeight, its sides in proportion; empty
// when it is no larger already.
OwnedImage SmallerCopy(const ImageRecord& image, int viewWidth, int viewHeight,
                       const WorkContext& work) {
    OwnedImage copy;
    const ProcessingCommand* resize = FindCommandByName("resize");
    if (resize == nullptr || viewWidth <= 0 || viewHeight <= 0) return copy;
    if (image.Width() <= viewWidth && image.Height() <= viewHeight) return copy;
    const double scale = std::min(static_cast<double>(viewWidth) / image.Width(),
                                  static_cast<double>(viewHeight) / image.Height());
    const double width = std::max(1.0, std::floor(image.Width() * scale));
    const double height = std::max(1.0, std::floor(image.Height() * scale));
    CopyImage(copy.record(), image);
    RunCommand(*resize, copy.record(),
               ResizeCommandArgs({ResizeMode::kPixels, width, height, true, ResizeFilter::kBox}),
               work);
    return copy;
}

struct PreviewJob {
    CommandArgs args;
    PixelRect visible;
    int viewWidth = 0;
    int viewHeight = 0;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    bool computed = false;
    bool copyImage = false;  // the first job also makes the copy that the canvas draws
    OwnedImage copy;
    PreviewPixels out;
    std::thread worker;
};

class LivePreview final : public PreviewHost {
  public:
    void SetBase(const CommandArgs& base) { base_ = base; }

    void Begin(HWND dialog, const ProcessingCommand& command) override {
        End();
        dialog_ = dialog;
        window_ = GetWindow(dialog, GW_OWNER);
        command_ = &command;
    }

    CommandArgs BaseArgs() const override { return base_; }

    void Show(const CommandArgs& args) override {
        wanted_ = args;
        Pursue();
    }

    void Hide() override {
        wanted_.reset();
        if (job_ != nullptr) job_->cancel = true;
        RestoreView();
    }

    void OnReady() override {
        if (job_ == nullptr || !job_->done.load()) return;
        std::unique_ptr<PreviewJob> job = std::move(job_);
        job->worker.join();
        if (job->computed && !job->cancel.load() && wanted_.has_value()) Apply(*job);
        Pursue();
    }

    void OnTick() override { Pursue(); }

    void End() override {
        wanted_.reset();
        if (job_ != nullptr) {
            job_->cancel = true;
            job_->worker.join();
            job_.reset();
        }
        RestoreView();
        cache_.Clear();
        shown_.Clear();
        dialog_ = nullptr;
        command_ = nullptr;
    }

    bool Enabled() const override { return AppSettings().preview; }
    void SetEnabled(bool enabled) override { AppSettings().preview = enabled; }

  private:
    // Starts what the view needs now: nothing while it shows it or a job
    // computes it; else the running job is cancelled (the next starts when
    // it has ended) or a new one starts.
    void Pursue() {
        if (!wanted_.has_value() || command_ == nullptr || dialog_ == nullptr) return;
        // The whole result does not depend on what the view shows.
        const PixelRect visible = ShowsWholeResult(*command_)
                                      ? PixelRect{}
                                      : VisibleImageRect(app.canvas, app.document.current);
        if (job_ != nullptr) {
            if (!SameValues(job_->args, *wanted_) || job_->visible != visible) job_->cancel = true;
            return;
        }
        if (showing_ && SameValues(shownArgs_, *wanted_) && shownVisible_ == visible) return;
        Start(*wanted_, visible);
    }

    void Start(const CommandArgs& args, const PixelRect& visible) {
        auto job = std::make_unique<PreviewJob>();
        job->args = args;
        job->visible = visible;
        const SIZE drawn = DrawnSizeOf(app.canvas);
        job->viewWidth = drawn.cx;
        job->viewHeight = drawn.cy;
        job->copyImage = shown_.empty() || shownIsOther_;
        PreviewJob* const shared = job.get();
        const ProcessingCommand* const command = command_;
        const HWND dialog = dialog_;
        PreviewCache* const cache = &cache_;
        job->worker = std::thread([shared, command, dialog, cache] {
            const WorkContext work{LogicalProcessorCount(), &shared->cancel};
            const ImageRecord& image = app.document.current;
            OwnedImage small;
            if (TurnsASmallerCopy(*command))
                small = SmallerCopy(image, shared->viewWidth, shared->viewHeight, work);
            const ImageRecord& source = small.empty() ? image : small.record();
            shared->computed = !IsCancelled(work) &&
                               PreviewRegion(*command, shared->args, source, shared->visible, work,
                                             shared->out, small.empty() ? cache : nullptr);
            if (shared->computed && shared->copyImage && !shared->out.whole && !IsCancelled(work))
                CopyImage(shared->copy.record(), image);
            shared->done = true;
            PostMessageW(dialog, kPreviewReadyMessage, 0, 0);
        });
        job_ = std::move(job);
    }

    // The job's pixels into the copy that the canvas draws: the pixels of
    // the last preview go back to the image's first, then the new ones go in.
    void Apply(PreviewJob& job) {
        const ImageRecord& image = app.document.current;
        PreviewPixels& out = job.out;
        const bool otherSize =
            out.resultWidth != image.Width() || out.resultHeight != image.Height();
        if (otherSize || out.whole) {
            shown_ = std::move(out.pixels);
            shownIsOther_ = otherSize;
            pasted_ = out.rect;
            // A picture of another size is shown fitted in the view.
            if (otherSize && !savedViewport_.has_value()) {
                savedViewport_ = app.canvas.viewport;
                app.canvas.viewport.fitsView = true;
            }
        } else {
            if (!job.copy.empty()) {
                shown_ = std::move(job.copy);
                shownIsOther_ = false;
                pasted_ = {};
            }
            if (shown_.empty() || shownIsOther_) return;  // a copy is made by the next job
            if (pasted_.width > 0 && !Covers(out.rect, pasted_))
                CopyPixels(image, pasted_, shown_.record(), pasted_.x, pasted_.y);
            if (out.rect.width > 0)
                CopyPixels(out.pixels.record(), {0, 0, out.rect.width, out.rect.height},
                           shown_.record(), out.rect.x, out.rect.y);
            pasted_ = out.rect;
        }
        showing_ = true;
        shownArgs_ = job.args;
        shownVisible_ = job.visible;
        app.canvas.preview = &shown_.record();
        if (window_ != nullptr) ShowImageChange(window_);
    }

    void RestoreView() {
        showing_ = false;
        if (app.canvas.preview == nullptr) return;
        app.canvas.preview = nullptr;
        if (savedViewport_.has_value()) {
            app.canvas.viewport = *savedViewport_;
            savedViewport_.reset();
        }
        if (shownIsOther_) shown_.Clear();
        if (window_ != nullptr) ShowImageChange(window_);
    }

    CommandArgs base_{};
    HWND dialog_ = nullptr;
    HWND window_ = nullptr;
    const ProcessingCommand* command_ = nullptr;
    std::optional<CommandArgs> wanted_;
    std::unique_ptr<PreviewJob> job_;
    PreviewCache cache_;
    // What the canvas draws in the image's place: a copy of the image with
    // the preview's pixels at pasted_, or a result of another size.
    OwnedImage shown_;
    bool shownIsOther_ = false;
    PixelRect pasted_{};
    bool showing_ = false;
    CommandArgs shownArgs_{};
    PixelRect shownVisible_{};
    // The view's zoom and scroll while a picture of another size is shown fitted.
    std::optional<Viewport> savedViewport_;
};

LivePreview& TheLivePreview() {
    static LivePreview preview;
    return preview;
}

}  // namespace

void PrepareLivePreview(const CommandArgs& base) {
    TheLivePreview().SetBase(base);
    SetPreviewHost(&TheLivePreview());
}
