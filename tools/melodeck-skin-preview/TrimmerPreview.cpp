/*
 * Fills the controls of a trimmer skin with a sample selection and captures them above the
 * soft-key bar. Controls are looked up by number and type, and one that is not found is skipped,
 * so a partial skin still gives a picture.
 */
#include "TrimmerPreview.h"

#include "PreviewScreen.h"
#include "platform/window/Messages.h"
#include "ringtone/skin/CBmpSelection.h"
#include "ringtone/skin/CBmpSlider.h"
#include "ringtone/skin/CBmpStatic.h"
#include "ringtone/skin/SkinContainer.h"

namespace melodeck::preview {

bool RenderTrimmer(const DeviceFileSystem& files, std::u16string_view devicePath,
                   uint16_t languageId, bool pressForward, bool landscape, Bitmap* shot) {
    PreviewScreen screen(landscape);
    SkinContainer container(files);
    // On failure *shot is left untouched.
    if (!screen.IsReady() || !container.LoadTrimSkin(nullptr, languageId, devicePath)) return false;
    const Size size = screen.ScreenSize();
    container.Relayout(size.width, size.height);

    auto* slider = container.FindAs<CBmpSlider>(4);
    if (slider) {
        slider->Initialise(0, 215, 3);
        slider->SetMarkOut(70);
        slider->SetMarkIn(40);
        slider->SetCurrent(52);
    }
    // The marks are read back from the slider so that the labels agree with what it holds. If it
    // keeps 40 and 70, the length shown is 30 seconds; without a slider both marks are 0.
    const int in = slider ? slider->MarkIn() : 0;
    const int out = slider ? slider->MarkOut() : 0;
    if (auto* title = container.FindAs<CBmpStatic>(1)) title->SetText(u"RT_Midnight Signal");
    if (auto* length = container.FindAs<CBmpStatic>(2)) {
        length->SetText(CBmpSlider::FormatTime(out - in));
    }
    if (auto* now = container.FindAs<CBmpStatic>(3)) {
        now->SetText(CBmpSlider::FormatTime(slider ? slider->Current() : 0));
    }
    if (auto* items = container.FindAs<CBmpSelection>(5)) {
        items->SetItemText(0, 0, u"Play");
        items->SetItemText(0, 1, u"from mark in");
        items->SetItemText(1, 0, u"Mark in");
        items->SetItemText(1, 1, CBmpSlider::FormatTime(in));
        items->SetItemText(2, 0, u"Mark out");
        items->SetItemText(2, 1, CBmpSlider::FormatTime(out));
        items->Select(1);
        // Sent after Select(1), so the key reaches the control with "Mark in" selected.
        if (pressForward) items->OnKeyDown(VK_RIGHT, 1);
    }
    // The container is drawn only when the screen paints, so the texts set above are included. It
    // is held by reference, so the capture must happen before this function returns.
    screen.SetPainter([&](Canvas& canvas) {
        container.Draw(canvas, Rect{0, 0, size.width, size.height});
    });
    screen.SetSoftKeys(u"Save", u"Cancel");
    *shot = screen.Capture();
    return true;
}

}  // namespace melodeck::preview
