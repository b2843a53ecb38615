// Input forms: winpbeg starts one on the active window, winpdef adds
// fields, winpread edits them all and stores them into their buffers.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "ui/toolkit_state.h"

namespace ui {
namespace {

// One template element per position.  An empty set means "any printable".
bool parse_template(const char* templ, std::vector<std::string>* out) {
    // Each element covers one position. For example "<AB>99" gives three positions: {"AB"}, then
    // digits, then digits. An unclosed '<' or an empty "<>" rejects the whole template.
    for (const char* p = templ; *p; ++p) {
        if (*p == '<') {
            const char* close = std::strchr(p + 1, '>');
            if (!close || close == p + 1) return false;
            out->emplace_back(p + 1, close);
            p = close;
        } else if (*p == '%') {
            out->emplace_back("0123456789 ");
        } else if (*p == '9') {
            out->emplace_back("0123456789");
        } else {
            out->emplace_back();  // '*' and anything else: any printable character
        }
    }
    // An empty template fails, so every field has at least one position and pos_ can never go
    // below 0 after clamping.
    return !out->empty();
}

bool allowed(const std::string& set, char ch) {
    auto u = static_cast<unsigned char>(ch);
    // Control characters, DEL and 255 are refused even where the set is empty ("any printable").
    if (u < 32 || u == 127 || u == 255) return false;
    return set.empty() || set.find(ch) != std::string::npos;
}

// After a shift, every character must still fit its new position; blanks
// (empty positions) always do.
bool fits(const Field& f, const std::string& text, int from) {
    // Only positions from `from` onward are checked, since those are the ones a shift moved.
    for (int i = from; i < f.length(); ++i) {
        char ch = text[static_cast<size_t>(i)];
        if (ch != ' ' && !allowed(f.templ[static_cast<size_t>(i)], ch)) return false;
    }
    return true;
}

// Only the cells that lie inside the window's interior are drawn. The rest of the field is
// clipped.
void draw_field(Window& w, const Field& f, int attr) {
    for (int i = 0; i < f.length(); ++i)
        if (f.col + i < w.inner_width() && f.row < w.inner_height())
            tk().put_inner(w, f.row, f.col + i,
                           Cell{static_cast<uint8_t>(f.text[static_cast<size_t>(i)]), static_cast<uint8_t>(attr)});
}

// Runs the editing loop of one form. field_ is the index of the field being edited, pos_ is the
// cursor within it, and insert_ switches between overwrite (the start) and insert mode.
class FormRun {
public:
    explicit FormRun(Form& f) : f_(f) {}
    int run();

private:
    Window* window() { return tk().find(f_.window); }
    Field& field() { return f_.fields[static_cast<size_t>(field_)]; }
    int count() const { return static_cast<int>(f_.fields.size()); }
    bool validate(int index);
    bool leave_to(int index, int pos);
    bool store();
    void type_char(char ch);
    void delete_at(int pos);
    void click();
    int end_of_text();
    bool edit(int key);
    void place_cursor();

    Form& f_;
    int field_ = 0, pos_ = 0;
    bool insert_ = false;
};

// Runs the field's validator on its text; on a rejection editing resumes
// in that field at the position the validator gave.
bool FormRun::validate(int index) {
    Field& f = f_.fields[static_cast<size_t>(index)];
    if (!f.validate) return true;
    // The validator receives a NUL-terminated copy that it may rewrite. Whatever it leaves is
    // padded with blanks or cut back to the field's length and shown at once.
    std::vector<char> text(f.text.begin(), f.text.end());
    text.push_back('\0');
    int resume = f.validate(text.data());
    std::string back(text.data());
    back.resize(static_cast<size_t>(f.length()), ' ');
    f.text = back;
    if (Window* w = window()) draw_field(*w, f, f_.fieldattr);
    if (resume == 0) return true;
    field_ = index;
    // The validator's result is 1-based: 1 puts the cursor on the first position, and results past
    // the end are clamped to the last position.
    pos_ = std::clamp(resume - 1, 0, f.length() - 1);
    return false;
}

bool FormRun::leave_to(int index, int pos) {
    // If the validator rejects the field, validate has already moved field_ and pos_ there, so the
    // move is dropped.
    if (!validate(field_)) return false;
    field_ = index;
    pos_ = std::clamp(pos, 0, field().length() - 1);
    return true;
}

// Enter on the last field: every field must pass its validator (the
// current one first), then all of them go into their buffers.
bool FormRun::store() {
    if (!validate(field_)) return false;
    // The other fields are checked in order, and the first rejection stops the store with the
    // cursor placed in that field.
    for (int i = 0; i < count(); ++i)
        if (i != field_ && !validate(i)) return false;
    Window* w = window();
    for (Field& f : f_.fields) {
        // The buffer must hold the field's length plus one byte for the terminator that follows.
        std::memcpy(f.buffer, f.text.data(), f.text.size());
        f.buffer[f.text.size()] = '\0';
        // Stored fields are redrawn in the text attribute instead of the field attribute.
        if (w) draw_field(*w, f, f_.textattr);
    }
    return true;
}

void FormRun::type_char(char ch) {
    Field& f = field();
    if (f.upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // A character the template refuses at the cursor is ignored. In insert mode the last character
    // falls off the end, and the key is also refused when a shifted character no longer fits its
    // new position.
    if (!allowed(f.templ[static_cast<size_t>(pos_)], ch)) return;
    std::string text = f.text;
    if (insert_) {
        text.insert(static_cast<size_t>(pos_), 1, ch);
        text.pop_back();
        if (!fits(f, text, pos_ + 1)) return;
    } else {
        text[static_cast<size_t>(pos_)] = ch;
    }
    f.text = text;
    // After typing in the last position the cursor stays there, so the next character overwrites
    // it.
    pos_ = std::min(pos_ + 1, f.length() - 1);
}

void FormRun::delete_at(int pos) {
    Field& f = field();
    std::string text = f.text;
    text.erase(static_cast<size_t>(pos), 1);
    text.push_back(' ');
    // For example, with "12A " under the template "99<A-Z>9", deleting the 1 would move 'A' onto a
    // digit position, so only that position is blanked.
    if (!fits(f, text, pos)) {  // the rest cannot move left: just blank this one
        text = f.text;
        text[static_cast<size_t>(pos)] = ' ';
    }
    f.text = text;
}

int FormRun::end_of_text() {
    const std::string& t = field().text;
    size_t last = t.find_last_not_of(' ');
    int end = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
    // End lands just after the last non-blank, but never past the last position. "AB  " gives 2,
    // while "ABCD" gives 3.
    return std::min(end, field().length() - 1);
}

// A click on a field moves into it (leaving the current one); a click
// anywhere else is ignored.
void FormRun::click() {
    int row, col;
    last_key_mouse(&row, &col);
    Window* w = window();
    for (int i = 0; i < count(); ++i) {
        const Field& f = f_.fields[static_cast<size_t>(i)];
        // Screen coordinates are the window's top-left corner plus its frame width plus the
        // field's offset.
        int r = w->top + w->frame() + f.row, c = w->left + w->frame() + f.col;
        if (row != r || col < c || col >= c + f.length()) continue;
        if (i == field_)
            pos_ = col - c;
        else
            leave_to(i, col - c);
        return;
    }
}

// One key; true when the form was stored.
bool FormRun::edit(int key) {
    int n = count(), len = field().length();
    int row, col;
    // A left mouse click is delivered as Enter, so the mouse flag tells a click apart from a real
    // Enter.
    if (key == keys::Enter && last_key_mouse(&row, &col)) {
        click();
    } else if (key == keys::Enter) {
        if (field_ == n - 1) return store();
        leave_to(field_ + 1, 0);
    } else if (key == keys::Tab || key == keys::Down) {
        // Tab and Down wrap from the last field to the first, and ShiftTab and Up wrap the other
        // way.
        leave_to((field_ + 1) % n, 0);
    } else if (key == keys::ShiftTab || key == keys::Up) {
        leave_to((field_ - 1 + n) % n, 0);
    } else if (key == keys::Left) {
        pos_ = std::max(0, pos_ - 1);
    } else if (key == keys::Right) {
        pos_ = std::min(len - 1, pos_ + 1);
    } else if (key == keys::Home) {
        pos_ = 0;
    } else if (key == keys::End) {
        pos_ = end_of_text();
    } else if (key == keys::Ins) {
        insert_ = !insert_;
    } else if (key == keys::Del) {
        delete_at(pos_);
    } else if (key == keys::Backspace) {
        // Backspace moves left first and then deletes there, and it does nothing at the first
        // position.
        if (pos_ > 0) delete_at(--pos_);
    } else if ((key & 0xFF) >= 32) {
        type_char(static_cast<char>(key & 0xFF));
    }
    return false;
}

void FormRun::place_cursor() {
    Window* w = window();
    Screen& s = tk().screen;
    s.cursor_row = w->top + w->frame() + field().row;
    s.cursor_col = w->left + w->frame() + field().col + pos_;
    s.cursor_visible = true;
}

int FormRun::run() {
    Toolkit& t = tk();
    for (const Field& f : f_.fields) draw_field(*window(), f, f_.fieldattr);
    for (;;) {
        Window* w = window();
        // If the form's window has gone, before or during the wait for a key, the form ends with 1
        // just as it does for Esc.
        if (!w) return 1;
        if (field().help != 0) t.set_help(field().help, w);
        place_cursor();
        int key = t.read_key(-1);
        // Esc returns without storing anything. A field defined with mode 0 has already had its
        // buffer blanked by winpdef.
        if (key == keys::Esc) return 1;
        if (!window()) return 1;
        if (edit(key)) return 0;
        if ((w = window())) draw_field(*w, field(), f_.fieldattr);
    }
}

// Takes the form off the stack however winpread ends.
struct FormGuard {
    Form* form;
    // Runs on every return from winpread, including the early ones, so a finished or failed form
    // never stays on the stack.
    ~FormGuard() {
        auto& forms = tk().forms;
        forms.erase(std::remove_if(forms.begin(), forms.end(), [&](const auto& p) { return p.get() == form; }),
                    forms.end());
    }
};

}  // namespace
}  // namespace ui

using ui::tk;

void winpbeg(int fieldattr, int textattr) {
    auto f = std::make_unique<ui::Form>();
    ui::Window* w = tk().active();
    f->window = w ? w->handle : 0;
    f->fieldattr = fieldattr, f->textattr = textattr;
    tk().forms.push_back(std::move(f));
}

int winpdef(int row, int col, char* buffer, const char* templ, int fconv, int mode, Validator validate, int help) {
    ui::Toolkit& t = tk();
    // The field is added to the most recently begun form. Without one, or without a buffer or
    // template, nothing is added and 1 is returned.
    if (t.forms.empty() || !buffer || !templ) return 1;
    ui::Form& form = *t.forms.back();
    ui::Field f;
    if (!ui::parse_template(templ, &f.templ)) return 1;
    f.row = row, f.col = col, f.buffer = buffer;
    f.upper = fconv == 'U' || fconv == 'u';
    f.validate = std::move(validate);
    f.help = help;
    auto len = static_cast<size_t>(f.length());
    // Mode 0 blanks the buffer at once, so the field starts empty even if the form is later left
    // with Esc. Any other mode starts from the buffer's text, cut or padded to the field's length.
    if (mode == 0) {
        std::memset(buffer, ' ', len);  // starts blank: the buffer too
        buffer[len] = '\0';
        f.text.assign(len, ' ');
    } else {
        f.text.assign(buffer, strnlen(buffer, len));
        f.text.resize(len, ' ');
    }
    if (ui::Window* w = t.find(form.window)) ui::draw_field(*w, f, form.fieldattr);
    form.fields.push_back(std::move(f));
    return 0;
}

int winpread() {
    ui::Toolkit& t = tk();
    if (t.forms.empty() || !t.backend) return 1;
    ui::Form* form = t.forms.back().get();
    ui::FormGuard guard{form};
    if (!t.find(form->window)) return 1;
    if (form->fields.empty()) return 0;
    // The cursor is shown while editing, and the visibility found on entry is put back afterwards.
    bool visible = t.screen.cursor_visible;
    int result = ui::FormRun(*form).run();
    t.screen.cursor_visible = visible;
    return result;
}
