// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/accessibility.h"

#include <oleacc.h>

#include "platform/windows/system_libraries.h"

namespace zonvex::win32 {

namespace {

// mingw-w64's IID_IAccessible from the import library is a jump thunk, not the GUID.
constexpr IID kAccessibleId = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The accessibility library and BSTRs are loaded from the system folder when a screen reader
// first asks; a start does not pay for them.
struct SystemAccessibility {
    using Create = decltype(&CreateStdAccessibleObject);
    using FromObject = decltype(&LresultFromObject);
    using Alloc = decltype(&SysAllocString);
    // Each pointer is looked up once, when System() first builds its static; usable() treats a
    // null one as not found.
    Create createStandard = windows_platform::SystemFunction<Create>(L"oleacc.dll", "CreateStdAccessibleObject");
    FromObject resultFromObject = windows_platform::SystemFunction<FromObject>(L"oleacc.dll", "LresultFromObject");
    Alloc allocString = windows_platform::SystemFunction<Alloc>(L"oleaut32.dll", "SysAllocString");
    // All three are needed; without any of them, AnswerGetObject returns 0 and the control keeps
    // the system's own accessible object.
    bool usable() const { return createStandard && resultFromObject && allocString; }
};
// A function-local static, built on the first call only, even when several threads make that call
// at once.
const SystemAccessibility& System() {
    static const SystemAccessibility system;
    return system;
}

// Only a question about the control itself gets our answers; a question about one of its child
// elements goes to the system's object.
bool IsSelf(const VARIANT& id) { return id.vt == VT_I4 && id.lVal == CHILDID_SELF; }

// The BSTR is allocated through oleaut32, and the caller owns it under COM rules. A null out
// pointer is refused, and a failed allocation becomes E_OUTOFMEMORY.
HRESULT Answer(const std::wstring& text, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = System().allocString(text.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// The system's object for the control, with our answers in front.
class Accessible final : public IAccessible {
public:
    // Takes over one reference to the standard object, which Release gives back when this object
    // goes; the answers are shared, not copied.
    Accessible(HWND hwnd, IAccessible* standard, std::shared_ptr<const AccessibleAnswers> answers)
        : hwnd_(hwnd), standard_(standard), answers_(std::move(answers)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        // IAccessible derives from IDispatch and IUnknown, so all three get the same pointer; any
        // other interface is refused rather than asked of the system's object.
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) || IsEqualIID(id, kAccessibleId)) {
            *out = static_cast<IAccessible*>(this);
            // Each successful query hands out a reference that the caller must release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is changed with interlocked operations, so it stays right if references are taken
    // and dropped on different threads.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        // The last release drops the standard object's reference before deleting this object,
        // since standard_ cannot be reached afterwards.
        if (left == 0) {
            standard_->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch: the system's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return standard_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return standard_->GetTypeInfo(i, l, t); }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
        return standard_->GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                                     UINT* a) override {
        return standard_->Invoke(d, r, l, f, p, v, e, a);
    }

    // IAccessible: ours where we have an answer.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* out) override {
        // An empty name counts as no answer of ours, and the system's answer is given instead; the
        // description works the same way.
        if (IsSelf(id) && !answers_->name.empty()) return Answer(answers_->name, out);
        return standard_->get_accName(id, out);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* out) override {
        if (IsSelf(id) && !answers_->description.empty()) return Answer(answers_->description, out);
        return standard_->get_accDescription(id, out);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* out) override {
        // A role of 0 counts as no role of ours.
        if (!IsSelf(id) || answers_->role == 0) return standard_->get_accRole(id, out);
        if (!out) return E_INVALIDARG;
        out->vt = VT_I4;
        out->lVal = answers_->role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* out) override {
        // The system answers first; a link only adjusts its result.
        const HRESULT result = standard_->get_accState(id, out);
        // For a link, the system's state is kept, but read-only is cleared and focusable and
        // linked are set; focused is added only while this control holds the keyboard focus.
        if (SUCCEEDED(result) && IsSelf(id) && answers_->link && out && out->vt == VT_I4)
            out->lVal = (out->lVal & ~STATE_SYSTEM_READONLY) | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_LINKED |
                        (GetFocus() == hwnd_ ? STATE_SYSTEM_FOCUSED : 0);
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* out) override {
        // A link names its default action with a fixed text of our own.
        if (IsSelf(id) && answers_->link) return Answer(L"跳转", out);
        return standard_->get_accDefaultAction(id, out);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override {
        // A link's default action posts kPressMessage to the control instead of clicking it, so
        // the press runs later in the control's own message loop; S_OK only means the message was
        // queued.
        if (!IsSelf(id) || !answers_->link) return standard_->accDoDefaultAction(id);
        return PostMessageW(hwnd_, kPressMessage, 0, 0) ? S_OK : E_FAIL;
    }

    // The rest: the system's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override { return standard_->get_accParent(p); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override { return standard_->get_accChildCount(n); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** c) override { return standard_->get_accChild(id, c); }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* v) override { return standard_->get_accValue(id, v); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* h) override { return standard_->get_accHelp(id, h); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* f, VARIANT id, long* t) override {
        return standard_->get_accHelpTopic(f, id, t);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* k) override {
        return standard_->get_accKeyboardShortcut(id, k);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* id) override { return standard_->get_accFocus(id); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* s) override { return standard_->get_accSelection(s); }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT id) override { return standard_->accSelect(flags, id); }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT id) override {
        return standard_->accLocation(x, y, w, h, id);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* id) override { return standard_->accHitTest(x, y, id); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT id, BSTR n) override { return standard_->put_accName(id, n); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT id, BSTR v) override { return standard_->put_accValue(id, v); }

private:
    // Starts at 1 for the reference that AnswerGetObject holds until it hands the object over.
    LONG references_ = 1;
    // Used to test the keyboard focus and as the target of the posted press.
    HWND hwnd_;
    IAccessible* standard_;
    std::shared_ptr<const AccessibleAnswers> answers_;
};

}  // namespace

// Handles a WM_GETOBJECT: w and l are the message's parameters, and only a request for `object`
// gets an answer. A 0 result leaves the request to the system's default handling.
LRESULT AnswerGetObject(HWND control, WPARAM w, LPARAM l, std::shared_ptr<const AccessibleAnswers> answers, LONG object) {
    if (static_cast<LONG>(l) != object || !answers || !System().usable()) return 0;
    IAccessible* standard = nullptr;
    // The system's standard object for the same control and object id; if it cannot be made, the
    // default handling stays.
    if (FAILED(System().createStandard(control, object, kAccessibleId, reinterpret_cast<void**>(&standard))) || !standard)
        return 0;
    auto* accessible = new Accessible(control, standard, std::move(answers));
    // LresultFromObject takes its own reference, so releasing the creation reference next leaves
    // the object alive for the client.
    const LRESULT result = System().resultFromObject(kAccessibleId, w, static_cast<IAccessible*>(accessible));
    accessible->Release();  // the result holds its own reference
    // A negative result is a failure HRESULT, turned into 0 so the system answers with its default
    // object.
    return result > 0 ? result : 0;
}

// The event names the control's client object itself, so a screen reader that follows it asks that
// object again.
void NotifyScreenReaders(DWORD event, HWND control) { NotifyWinEvent(event, control, OBJID_CLIENT, CHILDID_SELF); }

}  // namespace zonvex::win32
