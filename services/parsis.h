#pragma once
// The company parameters: the PARSIS row of one company, held in memory with
// a typed getter per column (generated from parsis.catalogo).
#include "services/parsis_colunas.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class RecordSet;
}

namespace parsis {

// The column of that name (case-insensitive); nothing when PARSIS has none.
std::optional<Coluna> colunaPorNome(const QString& nome);
// Names of every column, in the table's order.
QStringList nomesColunas();

} // namespace parsis

class Parsis : public parsis::AcessoresParsis<Parsis> {
public:
    using Coluna = parsis::Coluna;

    Parsis();

    // Loads the current row of a query (SELECT * FROM PARSIS ...). Columns the
    // query lacks, and every column when it has no row, stay NULL.
    void carregar(const db::RecordSet& linha);
    // Same, from values by column name (names case-insensitive).
    void carregar(const QVariantMap& valores);
    void carregar(const std::function<QVariant(const QString& coluna)>& valor);
    // Every column NULL: a company without a row.
    void limpar();
    bool carregado() const { return carregado_; }
    // Grows at every load, clearing or value set: equal counts, the same values.
    unsigned alteracoes() const { return alteracoes_; }

    QVariant valor(Coluna c) const { return valores_[indice(c)]; }
    // Unknown names throw std::out_of_range: a misspelt column is a program error.
    QVariant valor(const QString& coluna) const;
    void definir(Coluna c, const QVariant& v)
    {
        valores_[indice(c)] = v;
        ++alteracoes_;
    }
    bool isNull(Coluna c) const { return valor(c).isNull(); }

    // A flag is on only when it holds exactly "2"; NULL, "", "1" or anything
    // else is off.
    bool ativo(Coluna c) const;
    bool ativo(const QString& coluna) const;
    QString texto(Coluna c) const;
    int inteiro(Coluna c) const;          // NULL gives 0
    double duplo(Coluna c) const;         // NULL gives 0
    QDateTime dataHora(Coluna c) const;   // NULL gives an invalid date-time
    QDate data(Coluna c) const { return dataHora(c).date(); }
    QByteArray bytes(Coluna c) const;

private:
    static std::size_t indice(Coluna c) { return static_cast<std::size_t>(c); }
    static Coluna colunaExistente(const QString& nome);

    std::vector<QVariant> valores_;
    bool carregado_ = false;
    unsigned alteracoes_ = 0;
};

// The row of the current company (EmpresaAtual), kept by the data module.
Parsis& ParsisEmpresaAtual();

// The current company's flag is exactly "2" / is anything but "2".
bool ParametroAtivo(const QString& coluna);
bool ParametroInativo(const QString& coluna);
bool ParametroAtivo(parsis::Coluna coluna);
bool ParametroInativo(parsis::Coluna coluna);
