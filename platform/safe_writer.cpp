#include "platform/safe_writer.h"

#include <cstdio>

// Placeholder until the real writer lands: writes the target directly.
struct SafeFileWriter::Impl {
    std::string target;
    std::string content;
};

SafeFileWriter::SafeFileWriter(std::string target, bool) : m_impl(new Impl{std::move(target), {}}) {}
SafeFileWriter::~SafeFileWriter() = default;
SafeWriteStatus SafeFileWriter::Begin() { return SafeWriteStatus::Ok; }
bool SafeFileWriter::Write(const char* data, std::size_t size) {
    m_impl->content.append(data, size);
    return true;
}
SafeWriteStatus SafeFileWriter::Commit() {
    FILE* f = std::fopen(m_impl->target.c_str(), "wb");
    if (!f) return SafeWriteStatus::CannotCreate;
    bool ok = std::fwrite(m_impl->content.data(), 1, m_impl->content.size(), f) == m_impl->content.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? SafeWriteStatus::Ok : SafeWriteStatus::WriteFailed;
}

SafeWriteStatus WriteFileSafely(const std::string& target, const std::string& content, bool flushToDisk) {
    SafeFileWriter w(target, flushToDisk);
    SafeWriteStatus s = w.Begin();
    if (s != SafeWriteStatus::Ok) return s;
    if (!w.Write(content.data(), content.size())) return SafeWriteStatus::WriteFailed;
    return w.Commit();
}
