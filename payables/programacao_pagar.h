#pragma once
// Payment schedules (PROGRAMACAO_PAGAMENTO_PAGAR): open titles grouped to be
// paid from one account with one form of payment. A title belongs to the
// schedule whose number its NUMERO_PROGRAMACAO_PAGAMENTO holds. Every
// operation runs in the caller's transaction (nothing committed here); a
// refusal is ErroPagar and the caller rolls back.
#include "treasury/baixa_pagar.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

inline const QString ProgramacaoPendente = QStringLiteral("Pendente");
inline const QString ProgramacaoBaixada = QStringLiteral("Baixado");

struct ProgramacaoPagar {
    int numero = 0;
    QDate emissao;
    QDate agendamento;
    int conta = 0;
    QString descricaoConta;
    int formaPagamento = 0;
    QString descricaoForma;
    QString tipoBaixa;
    QString status = ProgramacaoPendente;
    QDate dataBaixa;
    double total = 0; // what the member titles still owe
};

// A title of a schedule or offered to one, with its supplier's name.
struct TituloProgramacaoPagar {
    ChaveTituloPagar chave;
    QString nomeFornecedor;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    double saldo = 0;
};

int ProximoNumeroProgramacaoPagar(db::Transaction& tr);
std::optional<ProgramacaoPagar> LerProgramacaoPagar(db::Transaction& tr, int numero);
// The nearest stored schedule number below (`acima` false) or above; 0: none.
int VizinhaProgramacaoPagar(db::Transaction& tr, int numero, bool acima);
QList<TituloProgramacaoPagar> TitulosProgramacaoPagar(db::Transaction& tr, int numero);

// The screen's checks before a save, in order ("" when it may go on): the
// message and the field (object name).
struct ConferenciaProgramacaoPagar {
    QString erro;
    QString campo;
};
ConferenciaProgramacaoPagar ConferirProgramacaoPagar(const ProgramacaoPagar& p, bool contaExiste, bool formaExiste);
// "A Programação Nº n se encontra <status>\rImpossível alterar o Registro. Verifique..."
QString MensagemProgramacaoNaoPendente(int numero, const QString& status);

// A new schedule: the number asked (typed) or the next free one; a number
// another station took meanwhile gives way to the next free one, once.
// A stored one: its columns rewritten only while it is "Pendente".
ProgramacaoPagar GravarProgramacaoPagar(db::Transaction& tr, const ProgramacaoPagar& p, bool novo);
// A pending schedule deleted, its titles freed.
void ExcluirProgramacaoPagar(db::Transaction& tr, int numero);
// A title taken out of a pending schedule.
void RetirarTituloProgramacaoPagar(db::Transaction& tr, int numero, const ChaveTituloPagar& chave);

// The picker: open titles of the company with a balance and no schedule,
// from `pesquisa` on in the order of the filter.
enum class FiltroProgramacaoPagar { Nenhum, Numero, Fornecedor, Vencimento };
QList<TituloProgramacaoPagar> CandidatosProgramacaoPagar(db::Transaction& tr, FiltroProgramacaoPagar filtro,
                                                         const QVariant& pesquisa);
// The picker's "Voltar": the titles marked join the pending schedule, each
// only while it still has a balance and belongs to no schedule; one that
// another station scheduled or paid meanwhile refuses the whole choice.
void IncluirTitulosProgramacaoPagar(db::Transaction& tr, int numero, const QList<ChaveTituloPagar>& chaves);

// Settles a pending schedule on `data` (not before its issue date): the
// guarded status change first, then each member title paid its balance by
// one item carrying the schedule's number, account and form, and one
// "despesa" of the sum on the account when the form settles through it
// (none when the sum is 0). Answers the items written.
QList<ItemBaixaDinheiroPagar> BaixarProgramacaoPagar(db::Transaction& tr, int numero, const QDate& data);
// A settled schedule's new date; titles, items and postings keep theirs.
void AlterarDataBaixaProgramacaoPagar(db::Transaction& tr, int numero, const QDate& data);
// Reverses a settlement: the guarded status change first, then only the
// items the settlement wrote are removed (rows older than the schedule's
// number on items: each member title's last item with the schedule's
// account and form, no interest, discount, cheque or link), and one
// "estorno despesa" mirrors the settlement's posting (its sum, account and
// the items' stored date).
QList<ItemBaixaDinheiroPagar> EstornarProgramacaoPagar(db::Transaction& tr, int numero);
// The settlement date's checks: "" when it may be used.
QString ConferirDataBaixaProgramacaoPagar(const QDate& data, const QDate& emissao);
