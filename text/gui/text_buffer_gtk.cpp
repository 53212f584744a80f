// The toolkit side of TextBuffer: GTK's text buffer under the wx control.
// Its insert-text and delete-range signals tell every change with its
// position and text, whatever made it; this file turns them into TextEdits
// and is the only part of the editor that includes GTK.
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <cstring>

#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include "text/cp1253_utf8.h"
#include "text/text_buffer.h"

namespace {

// The multi-line wx control is a scrolled window around a text view.
GtkTextBuffer* BufferOf(wxTextCtrl* control) {
    GtkWidget* widget = control ? static_cast<GtkWidget*>(control->GetHandle()) : nullptr;
    if (widget && GTK_IS_BIN(widget) && !GTK_IS_TEXT_VIEW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    return widget && GTK_IS_TEXT_VIEW(widget) ? gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget)) : nullptr;
}

}  // namespace

struct TextBuffer::Hooks {
    TextBuffer* owner;
    GtkTextBuffer* buffer;
    std::vector<gulong> handlers;
    long insertStart = 0;
    long removalStart = 0;
    long removalLength = 0;

    // Text from outside may bring CR LF or a lone CR; the document holds LF
    // only, so such an insertion is replaced by its normalised form.
    static void BeforeInsert(GtkTextBuffer* buffer, GtkTextIter* location, gchar* text, gint length,
                             gpointer data) {
        auto* self = static_cast<Hooks*>(data);
        if (length > 0 && std::memchr(text, '\r', static_cast<std::size_t>(length))) {
            std::string normalised(text, static_cast<std::size_t>(length));
            NormaliseLineEndsToLf(normalised);
            g_signal_stop_emission_by_name(buffer, "insert-text");
            // Inserting leaves `location` after the new text, as the stopped
            // default handler would have.
            gtk_text_buffer_insert(buffer, location, normalised.data(), static_cast<gint>(normalised.size()));
            return;
        }
        self->insertStart = gtk_text_iter_get_offset(location);
    }

    static void AfterInsert(GtkTextBuffer*, GtkTextIter* location, gchar* text, gint length, gpointer data) {
        auto* self = static_cast<Hooks*>(data);
        TextBuffer* owner = self->owner;
        TextEdit edit{TextEdit::Kind::Insert, self->insertStart,
                      gtk_text_iter_get_offset(location) - self->insertStart, std::string(), owner->m_origin};
        if (edit.origin != EditOrigin::Load)
            edit.text = owner->m_knownInsertion ? std::string(*owner->m_knownInsertion)
                                                : Utf8ToCp1253(std::string_view(text, length));
        owner->Notify(edit);
    }

    static void BeforeDelete(GtkTextBuffer* buffer, GtkTextIter* start, GtkTextIter* end, gpointer data) {
        auto* self = static_cast<Hooks*>(data);
        const long from = gtk_text_iter_get_offset(start);
        const long to = gtk_text_iter_get_offset(end);
        self->removalStart = std::min(from, to);
        self->removalLength = std::max(from, to) - self->removalStart;
        self->owner->m_pendingRemoval.clear();
        if (self->owner->m_origin != EditOrigin::Load && self->removalLength > 0 && self->owner->m_knownRemoval) {
            self->owner->m_pendingRemoval.assign(*self->owner->m_knownRemoval);
        } else if (self->owner->m_origin != EditOrigin::Load && self->removalLength > 0) {
            gchar* removed = gtk_text_buffer_get_text(buffer, start, end, TRUE);
            self->owner->m_pendingRemoval = Utf8ToCp1253(removed);
            g_free(removed);
        }
    }

    static void AfterDelete(GtkTextBuffer*, GtkTextIter*, GtkTextIter*, gpointer data) {
        auto* self = static_cast<Hooks*>(data);
        TextBuffer* owner = self->owner;
        TextEdit edit{TextEdit::Kind::Delete, self->removalStart, self->removalLength,
                      std::move(owner->m_pendingRemoval), owner->m_origin};
        owner->m_pendingRemoval.clear();
        owner->Notify(edit);
    }

    static void BeginUserAction(GtkTextBuffer*, gpointer data) {
        auto* owner = static_cast<Hooks*>(data)->owner;
        const auto listeners = owner->m_listeners;
        for (TextEditListener* l : listeners) l->OnUserActionBegin();
    }

    static void EndUserAction(GtkTextBuffer*, gpointer data) {
        auto* owner = static_cast<Hooks*>(data)->owner;
        const auto listeners = owner->m_listeners;
        for (TextEditListener* l : listeners) l->OnUserActionEnd();
    }
};

TextBuffer::TextBuffer(wxTextCtrl* control) : m_hooks(new Hooks{this, BufferOf(control), {}}) {
    GtkTextBuffer* buffer = m_hooks->buffer;
    if (!buffer) return;
    g_object_ref(buffer);
    gpointer data = m_hooks.get();
    auto& ids = m_hooks->handlers;
    ids.push_back(g_signal_connect(buffer, "insert-text", G_CALLBACK(Hooks::BeforeInsert), data));
    ids.push_back(g_signal_connect_after(buffer, "insert-text", G_CALLBACK(Hooks::AfterInsert), data));
    ids.push_back(g_signal_connect(buffer, "delete-range", G_CALLBACK(Hooks::BeforeDelete), data));
    ids.push_back(g_signal_connect_after(buffer, "delete-range", G_CALLBACK(Hooks::AfterDelete), data));
    ids.push_back(g_signal_connect(buffer, "begin-user-action", G_CALLBACK(Hooks::BeginUserAction), data));
    ids.push_back(g_signal_connect(buffer, "end-user-action", G_CALLBACK(Hooks::EndUserAction), data));
}

TextBuffer::~TextBuffer() {
    if (!m_hooks->buffer) return;
    for (gulong id : m_hooks->handlers) g_signal_handler_disconnect(m_hooks->buffer, id);
    g_object_unref(m_hooks->buffer);
}

void TextBuffer::AddListener(TextEditListener* listener) { m_listeners.push_back(listener); }

void TextBuffer::RemoveListener(TextEditListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void TextBuffer::Notify(const TextEdit& edit) {
    ++m_changeCount;
    const auto listeners = m_listeners;  // a listener may remove itself
    for (TextEditListener* l : listeners) l->OnTextEdit(edit);
}

TextBuffer::OriginScope::OriginScope(TextBuffer& buffer, EditOrigin origin)
    : m_buffer(buffer), m_previous(buffer.m_origin) {
    m_buffer.m_origin = origin;
}

TextBuffer::OriginScope::~OriginScope() { m_buffer.m_origin = m_previous; }

std::string TextBuffer::GetRange(long from, long to) const {
    if (!m_hooks->buffer || to <= from) return std::string();
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_offset(m_hooks->buffer, &start, static_cast<gint>(from));
    gtk_text_buffer_get_iter_at_offset(m_hooks->buffer, &end, static_cast<gint>(to));
    gchar* text = gtk_text_buffer_get_text(m_hooks->buffer, &start, &end, TRUE);
    std::string bytes = Utf8ToCp1253(text);
    g_free(text);
    return bytes;
}

std::string TextBuffer::GetText() const {
    std::string text;
    GetText(text);
    return text;
}

void TextBuffer::GetText(std::string& out) const {
    if (!m_hooks->buffer) {
        out.clear();
        return;
    }
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(m_hooks->buffer, &start, &end);
    gchar* text = gtk_text_buffer_get_text(m_hooks->buffer, &start, &end, TRUE);
    Utf8ToCp1253(text, out);
    g_free(text);
}

long TextBuffer::Length() const {
    return m_hooks->buffer ? gtk_text_buffer_get_char_count(m_hooks->buffer) : 0;
}

namespace {

// The bytes with LF line ends only: `text` itself, or `normalised` holding
// the changed copy.
std::string_view WithLfOnly(std::string_view text, std::string& normalised) {
    if (text.find('\r') == std::string_view::npos) return text;
    normalised.assign(text);
    NormaliseLineEndsToLf(normalised);
    return normalised;
}

// GTK ends the whole program when it cannot allocate (g_error), so a text
// it would take in is first checked to fit: the buffer copies it and keeps
// a little more for its lines. Throws std::bad_alloc when it does not fit,
// leaving the buffer as it was.
void EnsureRoomFor(std::size_t utf8Size) {
    if (utf8Size < (std::size_t(1) << 24)) return;  // small texts always fit
    void* probe = std::malloc(utf8Size + utf8Size / 4);
    if (!probe) throw std::bad_alloc();
    std::free(probe);
}

}  // namespace

void TextBuffer::SetText(std::string_view cp1253) {
    std::string normalised;
    const std::string_view bytes = WithLfOnly(cp1253, normalised);
    const std::string utf8 = Cp1253ToUtf8(bytes);
    if (!m_hooks->buffer) return;
    EnsureRoomFor(utf8.size());
    m_knownInsertion = &bytes;
    gtk_text_buffer_set_text(m_hooks->buffer, utf8.data(), static_cast<gint>(utf8.size()));
    m_knownInsertion = nullptr;
}

void TextBuffer::SetText(std::string&& cp1253) {
    // The listeners are told the inserted bytes unless this is a load.
    if (m_origin != EditOrigin::Load) {
        SetText(std::string_view(cp1253));
        return;
    }
    NormaliseLineEndsToLf(cp1253);
    GtkTextBuffer* buffer = m_hooks->buffer;
    if (!buffer) {
        std::string().swap(cp1253);
        return;
    }
    EnsureRoomFor(Cp1253Utf8Size(cp1253.data(), cp1253.size()));
    // The text goes in a piece at a time, so that while the buffer builds
    // its own copy only one piece of the UTF-8 form exists besides the
    // bytes (a whole UTF-8 copy is half as large again as the bytes).
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gtk_text_buffer_delete(buffer, &start, &end);
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    std::string utf8;
    for (std::size_t at = 0; at < cp1253.size(); at += kPiece) {
        utf8.clear();
        AppendCp1253AsUtf8(cp1253.data() + at, std::min(kPiece, cp1253.size() - at), utf8);
        gtk_text_buffer_get_end_iter(buffer, &end);
        gtk_text_buffer_insert(buffer, &end, utf8.data(), static_cast<gint>(utf8.size()));
    }
    std::string().swap(cp1253);
}

void TextBuffer::Replace(long from, long to, std::string_view cp1253, const std::string_view* removed) {
    GtkTextBuffer* buffer = m_hooks->buffer;
    if (!buffer) return;
    const long length = gtk_text_buffer_get_char_count(buffer);
    from = std::clamp(from, 0L, length);
    to = std::clamp(to, from, length);
    std::string normalised;
    const std::string_view bytes = WithLfOnly(cp1253, normalised);
    // Checked before anything is removed, so a text that does not fit
    // leaves the buffer whole.
    const std::string utf8 = Cp1253ToUtf8(bytes);
    EnsureRoomFor(utf8.size());
    GtkTextIter start, end;
    if (to > from) {
        gtk_text_buffer_get_iter_at_offset(buffer, &start, static_cast<gint>(from));
        gtk_text_buffer_get_iter_at_offset(buffer, &end, static_cast<gint>(to));
        m_knownRemoval = removed && static_cast<long>(removed->size()) == to - from ? removed : nullptr;
        gtk_text_buffer_delete(buffer, &start, &end);
        m_knownRemoval = nullptr;
    }
    if (!bytes.empty()) {
        gtk_text_buffer_get_iter_at_offset(buffer, &start, static_cast<gint>(from));
        m_knownInsertion = &bytes;
        gtk_text_buffer_insert(buffer, &start, utf8.data(), static_cast<gint>(utf8.size()));
        m_knownInsertion = nullptr;
    }
}

std::string ChosenFileBytes(const wxFileDialog& dialog) {
    GtkWidget* widget = static_cast<GtkWidget*>(dialog.GetHandle());
    if (!widget || !GTK_IS_FILE_CHOOSER(widget)) return std::string();
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(widget));
    if (!name) return std::string();
    std::string bytes(name);
    g_free(name);
    return bytes;
}
