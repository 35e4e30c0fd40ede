#pragma once
// Reading the stock: a product's balance by size and colour (from its bar
// codes), and the items whose balance disagrees with their stock ledger.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <vector>

namespace db {
class Database;
class Transaction;
} // namespace db

inline constexpr int TamanhosGrade = 15;

struct SaldoTamanhoCor {
    int cor = 0;
    QString tamanho;
    double saldo = 0;
};

struct LinhaGradeEstoque {
    int cor = 0;
    QString descricaoCor;
    std::array<QString, TamanhosGrade> tamanhos; // whole numbers; empty where no bar code has the size
    int saldoCor = 0;                            // the row's cells added up
};

struct GradeEstoque {
    std::array<QString, TamanhosGrade> titulos; // the product grid's size names
    std::vector<LinhaGradeEstoque> linhas;      // one per colour, by colour description
    int saldoTotal = 0;                         // the product's own balance, rounded
};

// One row per colour (an empty colour when the product has no bar code);
// each colour's balances added per size and put under the first grid
// position with that name (a size not in the grid shows nowhere).
GradeEstoque MontarGradeEstoque(const std::array<QString, TamanhosGrade>& tamanhos,
                                const QList<QPair<int, QString>>& cores, const std::vector<SaldoTamanhoCor>& saldos,
                                double saldoProduto);
GradeEstoque LerGradeEstoque(db::Transaction& tr, int empresa, int produto);

// An item whose balance and last ledger row disagree (to three decimals).
struct InconsistenciaEstoque {
    int produto = 0;
    QString descricao;
    double saldoProduto = 0;
    double saldoMovimentacao = 0;
};
std::vector<InconsistenciaEstoque> FiltrarInconsistenciasEstoque(db::Transaction& tr, int empresa);

inline const QString HistoricoAcertoConferencia =
    QStringLiteral("Acerto de Saldo - Movimentação do Estoque (Conferência)");
// One correcting ledger row per listed item, its difference taken again from
// the locked item and its last ledger row, each in a transaction of its own;
// an item already in step is passed over. Answers the rows written.
int CorrigirMovimentacaoEstoque(const db::Database& banco, int empresa,
                                const std::vector<InconsistenciaEstoque>& itens, const QDate& hoje);
