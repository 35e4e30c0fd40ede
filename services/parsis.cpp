/*
 * Keeps one company's PARSIS row as a vector of variants indexed by Coluna and converts its cells
 * to typed values on demand. The loading overloads all end in the one that takes a callback, which
 * clears the row and then asks for each column by name, in table order. The name-based getters
 * first translate the name into a Coluna, then read the same vector. The free functions at the end
 * ask one shared instance, so until that instance is loaded every flag reads as off.
 */
#include "services/parsis.h"

#include "platform/db/record_set.h"

#include <QHash>

#include <stdexcept>

namespace parsis {

namespace {

const QHash<QString, int>& indicePorNome()
{
    static const QHash<QString, int> indice = [] {
        QHash<QString, int> h;
        for (int i = 0; i < NumeroColunas; ++i) {
            const auto nome = Colunas[static_cast<std::size_t>(i)].nome;
            h.insert(QString::fromLatin1(nome.data(), static_cast<qsizetype>(nome.size())), i);
        }
        return h;
    }();
    return indice;
}

QString nomeDe(int i)
{
    const auto nome = Colunas[static_cast<std::size_t>(i)].nome;
    return QString::fromLatin1(nome.data(), static_cast<qsizetype>(nome.size()));
}

} // namespace

std::optional<Coluna> colunaPorNome(const QString& nome)
{
    const auto& h = indicePorNome();
    // Only the searched name is trimmed and upper-cased; the index holds the names as Colunas
    // writes them, so those have to be in upper case to be found.
    const auto it = h.constFind(nome.trimmed().toUpper());
    if (it == h.constEnd())
        return std::nullopt;
    return static_cast<Coluna>(it.value());
}

QStringList nomesColunas()
{
    QStringList nomes;
    nomes.reserve(NumeroColunas);
    for (int i = 0; i < NumeroColunas; ++i)
        nomes << nomeDe(i);
    return nomes;
}

} // namespace parsis

Parsis::Parsis() : valores_(parsis::NumeroColunas) {}

parsis::Coluna Parsis::colunaExistente(const QString& nome)
{
    const auto c = parsis::colunaPorNome(nome);
    if (!c)
        throw std::out_of_range("PARSIS has no column " + nome.toStdString());
    return *c;
}

void Parsis::limpar()
{
    // The vector keeps its full length even when cleared, because the getters index it without a
    // range check.
    valores_.assign(parsis::NumeroColunas, QVariant());
    carregado_ = false;
    ++alteracoes_;
}

void Parsis::carregar(const std::function<QVariant(const QString&)>& valor)
{
    // One load raises alteracoes_ twice, here and at the end, so the counter is for comparing, not
    // for counting loads. If the callback throws halfway, carregado_ stays false and the columns
    // not reached stay NULL.
    limpar();
    for (int i = 0; i < parsis::NumeroColunas; ++i)
        valores_[static_cast<std::size_t>(i)] = valor(parsis::nomeDe(i));
    carregado_ = true;
    ++alteracoes_;
}

void Parsis::carregar(const QVariantMap& valores)
{
    QHash<QString, QVariant> porNome;
    // Keys that differ only in case fall together, and the last in the map's order wins.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        porNome.insert(it.key().toUpper(), it.value());
    carregar([&](const QString& coluna) { return porNome.value(coluna); });
}

void Parsis::carregar(const db::RecordSet& linha)
{
    // No row leaves carregado() false, which tells it apart from a row whose columns are all NULL.
    if (!linha.isActive() || linha.isEmpty()) {
        limpar();
        return;
    }
    carregar([&](const QString& coluna) {
        const int i = linha.fieldIndex(coluna);
        return i < 0 ? QVariant() : linha.field(i).value();
    });
}

QVariant Parsis::valor(const QString& coluna) const
{
    return valor(colunaExistente(coluna));
}

bool Parsis::ativo(Coluna c) const
{
    const QVariant& v = valores_[indice(c)];
    // The comparison is on text, so a numeric 2 counts as on too, while "2 " with a blank does
    // not.
    return !v.isNull() && v.toString() == QLatin1String("2");
}

bool Parsis::ativo(const QString& coluna) const
{
    return ativo(colunaExistente(coluna));
}

QString Parsis::texto(Coluna c) const
{
    const QVariant& v = valores_[indice(c)];
    if (v.isNull())
        return {};
    // Bytes are decoded as UTF-8, the encoding bytes() uses in the other direction.
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

int Parsis::inteiro(Coluna c) const
{
    const QVariant& v = valores_[indice(c)];
    // Text that is not a number also gives 0, so 0 alone does not prove that the column was
    // filled.
    return v.isNull() ? 0 : v.toInt();
}

double Parsis::duplo(Coluna c) const
{
    const QVariant& v = valores_[indice(c)];
    return v.isNull() ? 0.0 : v.toDouble();
}

QDateTime Parsis::dataHora(Coluna c) const
{
    const QVariant& v = valores_[indice(c)];
    if (v.isNull())
        return {};
    // A plain date becomes the start of that day, so data() gives the same day back.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

QByteArray Parsis::bytes(Coluna c) const
{
    const QVariant& v = valores_[indice(c)];
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

Parsis& ParsisEmpresaAtual()
{
    static Parsis atual;
    return atual;
}

bool ParametroAtivo(const QString& coluna)
{
    return ParsisEmpresaAtual().ativo(coluna);
}

bool ParametroInativo(const QString& coluna)
{
    return !ParametroAtivo(coluna);
}

bool ParametroAtivo(parsis::Coluna coluna)
{
    return ParsisEmpresaAtual().ativo(coluna);
}

bool ParametroInativo(parsis::Coluna coluna)
{
    return !ParametroAtivo(coluna);
}
