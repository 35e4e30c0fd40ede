// glib first: its headers use names Qt's keywords would replace.
#include <libgcab.h>

#include "platform/transfer/cabinet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cab {

namespace {

template <class T>
struct GPtr {
    T* p = nullptr;
    explicit GPtr(T* v = nullptr) : p(v) {}
    ~GPtr()
    {
        if (p)
            g_object_unref(p);
    }
    GPtr(const GPtr&) = delete;
    GPtr& operator=(const GPtr&) = delete;
    operator T*() const { return p; }
};

[[noreturn]] void fail(GError* error, const QString& what)
{
    const QString text = what + (error ? QStringLiteral(": ") + QString::fromUtf8(error->message) : QString());
    if (error)
        g_error_free(error);
    throw Error(text.toStdString());
}

struct ProgressData {
    const Progress* progress;
    bool called = false;
};

void onProgress(goffset current, goffset total, gpointer data)
{
    auto* p = static_cast<ProgressData*>(data);
    p->called = true;
    if (p->progress && *p->progress)
        (*p->progress)(static_cast<qint64>(current), static_cast<qint64>(total));
}

void load(GCabCabinet* cabinet, const QString& path)
{
    GPtr<GFile> file(g_file_new_for_path(QFile::encodeName(path).constData()));
    GError* error = nullptr;
    GPtr<GFileInputStream> in(g_file_read(file, nullptr, &error));
    if (!in)
        fail(error, path);
    if (!gcab_cabinet_load(cabinet, G_INPUT_STREAM(in.p), nullptr, &error))
        fail(error, path);
}

} // namespace

QString baseName(const QString& storedName)
{
    QString name = storedName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

void compressFile(const QString& file, const QString& cabinet, const Progress& progress, const QString& storedName)
{
    const QFileInfo info(file);
    if (!info.isFile())
        throw Error((QStringLiteral("no file ") + file).toStdString());
    GPtr<GCabCabinet> cab(gcab_cabinet_new());
    GPtr<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
    GPtr<GFile> source(g_file_new_for_path(QFile::encodeName(file).constData()));
    GPtr<GCabFile> entry(gcab_file_new_with_file((storedName.isEmpty() ? info.fileName() : storedName).toUtf8().constData(), source));
    GError* error = nullptr;
    if (!gcab_folder_add_file(folder, entry, FALSE, nullptr, &error))
        fail(error, file);
    if (!gcab_cabinet_add_folder(cab, folder, &error))
        fail(error, file);
    GPtr<GFile> target(g_file_new_for_path(QFile::encodeName(cabinet).constData()));
    GPtr<GFileOutputStream> out(g_file_replace(target, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, &error));
    if (!out)
        fail(error, cabinet);
    ProgressData data{&progress, false};
    const gboolean written =
        gcab_cabinet_write(cab, G_OUTPUT_STREAM(out.p), nullptr, &onProgress, &data, nullptr, &error);
    g_output_stream_close(G_OUTPUT_STREAM(out.p), nullptr, nullptr);
    if (!written) {
        QFile::remove(cabinet);
        fail(error, cabinet);
    }
    // The library reports only large files' blocks: the end is always told.
    if (!data.called && progress)
        progress(info.size(), info.size());
}

QStringList entryNames(const QString& cabinet)
{
    GPtr<GCabCabinet> cab(gcab_cabinet_new());
    load(cab, cabinet);
    QStringList names;
    GPtrArray* folders = gcab_cabinet_get_folders(cab);
    for (guint i = 0; i < folders->len; ++i) {
        GSList* files = gcab_folder_get_files(static_cast<GCabFolder*>(g_ptr_array_index(folders, i)));
        for (GSList* f = files; f; f = f->next)
            names << QString::fromUtf8(gcab_file_get_name(static_cast<GCabFile*>(f->data)));
        g_slist_free(files);
    }
    return names;
}

QString extractFirst(const QString& cabinet, const QString& folder,
                     const std::function<bool(const QString& path)>& overwrite)
{
    GPtr<GCabCabinet> cab(gcab_cabinet_new());
    load(cab, cabinet);
    struct Choice {
        bool taken = false;
        QString name;
    } choice;
    const auto pick = [](GCabFile* file, gpointer data) -> gboolean {
        auto* c = static_cast<Choice*>(data);
        if (c->taken)
            return FALSE;
        c->taken = true;
        c->name = baseName(QString::fromUtf8(gcab_file_get_name(file)));
        if (c->name.isEmpty())
            return FALSE;
        gcab_file_set_extract_name(file, c->name.toUtf8().constData());
        return TRUE;
    };
    // Which entry and under which name, before anything is written.
    {
        GPtrArray* folders = gcab_cabinet_get_folders(cab);
        GSList* files = folders->len ? gcab_folder_get_files(static_cast<GCabFolder*>(g_ptr_array_index(folders, 0)))
                                     : nullptr;
        if (!files)
            throw Error((cabinet + QStringLiteral(": empty cabinet")).toStdString());
        const QString name = baseName(QString::fromUtf8(gcab_file_get_name(static_cast<GCabFile*>(files->data))));
        g_slist_free(files);
        if (name.isEmpty())
            throw Error((cabinet + QStringLiteral(": entry without a name")).toStdString());
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path) && !(overwrite && overwrite(path)))
            return {};
    }
    GPtr<GFile> target(g_file_new_for_path(QFile::encodeName(folder).constData()));
    GError* error = nullptr;
    if (!gcab_cabinet_extract_simple(cab, target, pick, &choice, nullptr, &error))
        fail(error, cabinet);
    return QDir(folder).filePath(choice.name);
}

} // namespace cab
