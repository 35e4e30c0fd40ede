#include "fiscal_books/arquivo_fiscal.h"

#include "fiscal_books/funcoes_sped.h"
#include "platform/os/cp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <stdexcept>

namespace {
constexpr int kBufferArquivoFiscal = 64 * 1024;
}

ArquivoFiscal::ArquivoFiscal(const QString& arquivoFinal)
    : final_(arquivoFinal)
{
    const QFileInfo info(arquivoFinal);
    arquivo_ = std::make_unique<QTemporaryFile>(QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral(".XXXXXX.tmp")));
    if (!arquivo_->open())
        throw std::runtime_error(("O arquivo " + arquivoFinal + " não pôde ser criado: " + arquivo_->errorString()).toStdString());
    buffer_.reserve(kBufferArquivoFiscal);
}

ArquivoFiscal::~ArquivoFiscal() = default; // QTemporaryFile removes what was not renamed

void ArquivoFiscal::escreverLinha(const QString& registro, const QString& texto)
{
    buffer_ += os::toCp1252(texto);
    buffer_ += "\r\n";
    ++contadores_[registro];
    ++total_;
    if (buffer_.size() >= kBufferArquivoFiscal)
        descarregar();
}

void ArquivoFiscal::escreverBytes(const QByteArray& bytes)
{
    descarregar();
    if (arquivo_->write(bytes) != bytes.size())
        throw std::runtime_error(("Erro ao gravar o arquivo " + final_ + ": " + arquivo_->errorString()).toStdString());
}

int ArquivoFiscal::contador(const QString& registro) const
{
    const auto it = contadores_.find(registro);
    return it == contadores_.end() ? 0 : it->second;
}

void ArquivoFiscal::somarContadores(const ArquivoFiscal& outro)
{
    for (const auto& [registro, n] : outro.contadores_)
        contadores_[registro] += n;
    total_ += outro.total_;
}

void ArquivoFiscal::descarregar()
{
    if (buffer_.isEmpty())
        return;
    if (arquivo_->write(buffer_) != buffer_.size())
        throw std::runtime_error(("Erro ao gravar o arquivo " + final_ + ": " + arquivo_->errorString()).toStdString());
    buffer_.clear();
}

QString ArquivoFiscal::fecharTemporario()
{
    descarregar();
    arquivo_->flush();
    return arquivo_->fileName();
}

void ArquivoFiscal::concluir()
{
    descarregar();
    if (!arquivo_->flush())
        throw std::runtime_error(("Erro ao gravar o arquivo " + final_ + ": " + arquivo_->errorString()).toStdString());
    arquivo_->close();
    // One step: an older file of that name stays whole until the new one takes its place.
    std::error_code erro;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(arquivo_->fileName()).toStdString()),
                            std::filesystem::path(QFile::encodeName(final_).toStdString()), erro);
    if (erro)
        throw std::runtime_error(("O arquivo " + final_ + " não pôde ser gravado: " + QString::fromStdString(erro.message()))
                                     .toStdString());
    arquivo_->setAutoRemove(false);
    QFile::setPermissions(final_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    concluido_ = true;
}

LinhaSped::LinhaSped(const QString& registro)
    : registro_(registro)
    , texto_(QLatin1Char('|') + registro + QLatin1Char('|'))
{
}

LinhaSped& LinhaSped::campo(const QString& valor)
{
    texto_ += valor;
    texto_ += QLatin1Char('|');
    return *this;
}

LinhaSped& LinhaSped::valor(double v, int decimais)
{
    return campo(NumeroSped(v, decimais));
}

LinhaSped& LinhaSped::vazios(int n)
{
    for (int i = 0; i < n; ++i)
        texto_ += QLatin1Char('|');
    return *this;
}
