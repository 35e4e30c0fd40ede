#pragma once
// The yearly purchase budget by first-level material structure group: the
// group of a typed code, the actual purchases of a year per group and month
// (one grouped query), the row and column sums, and the budget saved,
// copied into the next one and deleted, each in one transaction.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace orcamentocompra {

// JANEIRO ... DEZEMBRO (MARCO without cedilla), the column words.
extern const std::array<QString, 12> MesesColuna;
// "Janeiro" ... "Dezembro", the captions.
extern const std::array<QString, 12> MesesTitulo;

// The first-level group of a code as stored in a budget row: its first two
// characters followed by ".  .  ." ("01.02" -> "01.  .  .").
QString GrupoDaEstrutura(const QString& codigo);
// The three characters that name the group in a material's structure ("01.").
inline QString PrefixoGrupo(const QString& grupo) { return grupo.left(3); }

// The synthetic structure of the group: its registered code and description.
struct Estrutura {
    QString codigo, descricao;
};
std::optional<Estrutura> LerGrupo(db::Transaction& tr, int empresa, const QString& codigo);

using Meses = std::array<double, 12>;
// The year's purchases per group prefix ("01.") and month: invoice items of
// natures that count as operational billing, each with its total plus IPI.
QHash<QString, Meses> RealizadoDoAno(db::Transaction& tr, int empresa, int ano);

struct Linha {
    QString estrutura, descricao;
    Meses previsto{}, realizado{};
    double totalPrevisto() const;
    double totalRealizado() const;
};
// The 26 sums under the grid: 12 planned, total planned, 12 actual, total actual.
struct Totais {
    Meses previsto{}, realizado{};
    double totalPrevisto = 0, totalRealizado = 0;
};
Totais SomarTotais(const QList<Linha>& linhas);
// Fills the actual months of every row from the year's purchases.
void AplicarRealizado(QList<Linha>& linhas, const QHash<QString, Meses>& realizado);

int ProximoNumeroOrcamento(db::Transaction& tr, int empresa);
bool OrcamentoExiste(db::Transaction& tr, int empresa, int numero);
// The stored rows whose structure is still a synthetic group, by description.
QList<Linha> LerOrcamento(db::Transaction& tr, int empresa, int numero);
// Replaces the stored rows by these (the header made when missing).
void GravarOrcamento(const db::Database& banco, int empresa, int numero, const QList<Linha>& linhas, const QDate& hoje);
// A new budget numbered the company's highest + 1 with the stored rows of
// `origem`; returns its number.
int GerarNovoOrcamento(const db::Database& banco, int empresa, int origem, const QDate& hoje);
void ExcluirOrcamento(const db::Database& banco, int empresa, int numero);

} // namespace orcamentocompra
