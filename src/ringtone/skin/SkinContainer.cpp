/*
 * Builds the dialog's controls from an XML skin, owns them and passes painting, input and
 * orientation changes on to them. LoadTrimSkin must run before the rest has an effect, as an empty
 * container draws nothing and handles no input. Drawing runs forwards through the list and input
 * backwards, so where controls overlap, the one painted on top is asked first.
 */
#include "ringtone/skin/SkinContainer.h"

#include <cstdio>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "ringtone/skin/CBmpBackground.h"
#include "ringtone/skin/CBmpSelection.h"
#include "ringtone/skin/CBmpSlider.h"
#include "ringtone/skin/CBmpStatic.h"
#include "ringtone/skin/TrimSkinXml.h"
#include "settings/XmlElement.h"
#include "settings/XmlParser.h"

namespace melodeck {

SkinContainer::~SkinContainer() {
    Clear();
}

// Pointers obtained from Find are invalid after this call, and so after each LoadTrimSkin, which
// starts with it.
void SkinContainer::Clear() {
    for (auto& control : controls_) control->ReleaseImages();
    controls_.clear();
}

bool SkinContainer::LoadTrimSkin(TrimControlHost* host, uint16_t languageId,
                                 std::u16string_view path) {
    // The old controls go before the file is read, so a failed load leaves the container empty and
    // set to portrait.
    Clear();
    host_ = host;
    orientation_ = TRIM_PORTRAIT;
    const std::u16string language = trimskin::LanguageElementName(languageId);
    std::unique_ptr<XmlElement> root;
    // A parse that succeeds without yielding a root counts as a failure too.
    if (!ParseXmlFile(files_, path, &root) || !root) {
        diag::Report("SkinContainer::LoadTrimSkin: cannot read %s", text::ToUtf8(path).c_str());
        return false;
    }
    for (const auto& child : root->children()) {
        const std::u16string& name = child->name();
        const int id = trimskin::Int(*child, u"id");
        std::unique_ptr<CBmpBase> control;
        if (name == u"background") {
            auto c = std::make_unique<CBmpBackground>(host, id);
            c->Load(files_, *child);
            control = std::move(c);
        } else if (name == u"static") {
            auto c = std::make_unique<CBmpStatic>(host, id);
            c->Load(*child, language);
            control = std::move(c);
        } else if (name == u"slider") {
            auto c = std::make_unique<CBmpSlider>(host, id);
            c->Load(files_, *child);
            control = std::move(c);
        } else if (name == u"selection") {
            auto c = std::make_unique<CBmpSelection>(host, id);
            c->Load(files_, *child, language);
            control = std::move(c);
        } else {
            continue;
        }
        // Keeps the control in step with orientation_, which Relayout compares against to decide
        // whether anything has to switch. For a static text this also builds the font.
        control->SetOrientation(TRIM_PORTRAIT);
        controls_.push_back(std::move(control));
    }
    return true;
}

// With duplicate ids the control that comes first in the document wins, and later ones can't be
// reached by id.
CBmpBase* SkinContainer::Find(int id) const {
    for (const auto& control : controls_) {
        if (control->Id() == id) return control.get();
    }
    return nullptr;
}

void SkinContainer::Draw(Canvas& canvas, const Rect& update) {
    for (const auto& control : controls_) control->Draw(canvas, update);
}

bool SkinContainer::OnKeyDown(uint32_t key, intptr_t keyData) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->OnKeyDown(key, keyData)) return true;
    }
    // False tells the caller that no control consumed the key. A control may have reacted and
    // still returned false, as CBmpSelection does for Enter, Left and Right.
    return false;
}

bool SkinContainer::OnKeyUp(uint32_t key, intptr_t keyData) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->OnKeyUp(key, keyData)) return true;
    }
    return false;
}

bool SkinContainer::OnPointerDown(int x, int y) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->OnPointerDown(x, y)) return true;
    }
    return false;
}

// The control that took the press isn't remembered here. Each control decides from its own state;
// a slider, for instance, refuses moves unless one of its thumbs is being dragged.
bool SkinContainer::OnPointerMove(int x, int y) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->OnPointerMove(x, y)) return true;
    }
    return false;
}

bool SkinContainer::OnPointerUp(int x, int y) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->OnPointerUp(x, y)) return true;
    }
    return false;
}

// A 240 by 320 screen is portrait, 320 by 240 landscape and 240 by 240 square. A new size with the
// same orientation changes nothing and causes no repaint.
void SkinContainer::Relayout(int screenWidth, int screenHeight) {
    const int orientation = screenHeight > screenWidth   ? TRIM_PORTRAIT
                            : screenHeight < screenWidth ? TRIM_LANDSCAPE
                                                         : TRIM_SQUARE;
    if (orientation == orientation_) return;
    orientation_ = orientation;
    for (const auto& control : controls_) control->SetOrientation(orientation);
    // The skin may have been loaded without a host, or not at all.
    if (host_) host_->Invalidate(nullptr);
}

}  // namespace melodeck
