#pragma once
// Bordereaus of titles handed to a bank (BORDERO) and the link of their
// titles (RECEBER.NUMERO_BORDERO, BANCO, CONTA, SITUACAO_TITULO). Every
// operation runs in the caller's transaction and commits nothing; TOTAL is
// always the sum of the linked titles' values, recomputed with the
// bordereau row locked, so stations adding titles at once never lose one.
#include "receivables/baixa_receber.h"

#include <QDate>
#include <QString>

#include <functional>

#include <optional>

namespace db {
class Transaction;
}

inline const QString BorderoDescontoDuplicata = QStringLiteral("Desconto Duplicata");
inline const QString BorderoSimplesRemessa = QStringLiteral("Simples Remessa");

struct CabecalhoBordero {
    int numero = 0;
    QDate emissao;
    int situacaoTitulo = 0;
    int conta = 0;
    int banco = 0;
    QString tipo;
    double total = 0;
    double valorCreditado = 0;
};

// Highest number of the company plus 1.
int ProximoNumeroBordero(db::Transaction& tr);
std::optional<CabecalhoBordero> LerBordero(db::Transaction& tr, int numero);

// Stores SUM(VALOR) of the linked titles as TOTAL, the row locked; returns it.
double RecalcularTotalBordero(db::Transaction& tr, int numero);

// A title as the bordereau list shows it.
struct TituloBordero {
    ChaveTitulo chave;
    QString nomeCliente;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
};
// The title of the key with a balance whose collection instruction allows
// discounting; none otherwise (the row is dropped without a message).
std::optional<TituloBordero> TituloDescontavel(db::Transaction& tr, const ChaveTitulo& chave);
// The titles linked to a bordereau, in key order.
QList<TituloBordero> TitulosBordero(db::Transaction& tr, int numero);

struct VinculoBordero {
    bool aceito = false;
    QString mensagem; // the refusal shown (empty: dropped silently)
    double total = 0; // this bordereau's TOTAL afterwards
};
// Links one title, re-checked under lock: refused when gone, paid with
// received cheques, or in another discount bordereau; taken over from a
// collection-only bordereau, whose TOTAL then falls.
VinculoBordero VincularTituloBordero(db::Transaction& tr, const CabecalhoBordero& bordero, const ChaveTitulo& chave);
// Clears the four link columns of a title of this bordereau; returns TOTAL.
double DesvincularTituloBordero(db::Transaction& tr, int numero, const ChaveTitulo& chave);

struct GravacaoBordero {
    bool gravado = false;
    QString mensagem;      // refusal
    QString campoRecusa;   // "CONTA", "EMISSAO", "TIPO_BORDERO"
    int numero = 0;        // the number stored
    bool inclusao = false;
    double lancado = 0;    // posted on the account: >0 credit, <0 reversal
};
// Stores the header: a new one (numeroAutomatico: the next free number,
// taken again on a duplicate) or an update of a stored one, refused when
// its account, issue date, or (once credited) its kind would change, or when
// the stored header, locked, is no longer `lido` (the one the screen loaded).
GravacaoBordero GravarCabecalhoBordero(db::Transaction& tr, const CabecalhoBordero& c, bool novo,
                                       bool numeroAutomatico, const CabecalhoBordero* lido = nullptr);
// Whether the stored header is the one a screen loaded; its total and credit,
// which the titles linked from that screen move, aside.
bool CabecalhoBorderoComoLido(const CabecalhoBordero& gravado, const CabecalhoBordero& lido);
// The full save: links exactly the titles given (those no longer listed are
// released, refused ones are skipped and named in `recusas`), then, for a
// discount bordereau, posts TOTAL - VALOR_CREDITADO on its account ("receita",
// or "estorno receita" when it fell) and stores the new VALOR_CREDITADO.
struct RelinkBordero {
    double total = 0;
    double lancado = 0;
    QStringList recusas;
};
// aoLigar: told the count of titles linked so far (the progress window).
RelinkBordero ConcluirBordero(db::Transaction& tr, int numero, const QList<ChaveTitulo>& titulos,
                              const std::function<void(int)>& aoLigar = {});
// Releases the titles, reverses what was credited and deletes the row.
// Returns the amount reversed.
double ExcluirBordero(db::Transaction& tr, int numero);
