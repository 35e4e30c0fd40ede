#pragma once
// New rows numbered as the highest number + 1, written at once.
//
// Two stations can read the same highest number; the key then refuses the
// second row. The number is drawn again, past the one refused, a few times
// within the same action, and only when every try collides is the user told
// plainly that another station took the number. A number shared by every
// company, whose key is per company and cannot refuse it, is drawn under the
// lock row of its scope, held until the caller's transaction ends, and a
// number already used in any company is passed over.
#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>

namespace db {
class Error;
class Transaction;
}

inline constexpr int TentativasNumeroLivre = 10;

// Every try of the action collided with a number another station wrote at
// the same moment; nothing of the action was kept.
class ErroNumeroTomado : public std::runtime_error {
public:
    ErroNumeroTomado(const QString& registro, int numero);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

struct NumeracaoLivre {
    // The number is stored in column `campo` of `tabela` (empty: any table
    // the write stores it in). Only a refusal by a key of that column tells
    // a number taken; any other key's refusal is the caller's to tell.
    NumeracaoLivre(QString tabelaNumero, QString campoNumero)
        : tabela(std::move(tabelaNumero)), campo(std::move(campoNumero))
    {
    }
    QString tabela;
    QString campo;
    // What is numbered, for the message ("Pedido de Venda").
    QString registro;
    // The highest number + 1, as the caller's transaction sees it.
    std::function<int()> proximo;
    // A numbering shared by several companies: the scope of its lock row
    // and whether a number is already used in any of them.
    QString escopoTrava;
    std::function<bool(int)> ocupado;
    // 0 is a number that can be written as asked (else 0 asks for the next).
    bool zeroValido = false;
};

// Runs gravar(numero) in the caller's transaction under a savepoint, with
// `desejado` when it is above 0 (or 0 with zeroValido) and free, else the
// next number; a try the key
// refuses leaves nothing and the next number past it is tried. Returns the
// number stored; after TentativasNumeroLivre refusals throws ErroNumeroTomado.
// Any other error, a refusal by another unique key included (the row is
// already stored under some other number), is thrown at once, with nothing
// of the try left.
int GravarComNumeroLivre(db::Transaction& tr, const NumeracaoLivre& numeracao, int desejado,
                         const std::function<void(int)>& gravar);

// The same, numbered by the company's highest NUMERO of the table.
int GravarComProximoNumeroDaEmpresa(db::Transaction& tr, const QString& tabela, int empresa, const QString& registro,
                                    int desejado, const std::function<void(int)>& gravar);

// The unique key `erro` names (a constraint or an index) is one of the
// number's: on `tabela` (any table when empty) with `campo` among its
// columns. A key the catalogue does not know counts as the number's.
bool ChaveDoNumero(db::Transaction& tr, const db::Error& erro, const QString& tabela, const QString& campo);

// Locks the numbering row of the scope (made at its first use) until the
// transaction ends. A station holding it is waited for as any record is;
// still held at the deadline: ErroRegistroEmUso naming the registro.
void TravarNumeracao(db::Transaction& tr, const QString& escopo, const QString& registro);

// Tests: a try's number is chosen (its rows not written yet); a try's rows
// are written (the caller has not committed yet); the numbering's lock row
// was found held by another station.
inline std::function<void(int numero)> AntesGravarNumeroLivre;
inline std::function<void(int numero)> AposGravarNumeroLivre;
inline std::function<void(const QString& escopo)> AoEncontrarNumeracaoTravada;

// Item code 1 is the documents' free item (a line whose description and unit
// are typed): no product or material registered takes it, so the first one
// of a company can come back on a return like any other.
inline constexpr int CodigoItemLivre = 1;
// The next code of a new product or material of the company: past the
// highest one, and never the free item's.
int ProximoCodigoItem(db::Transaction& tr, int empresa);
// An entry's refusal of the free item as its material: the item, what to
// press, and, for a product that holds the code since before it was kept,
// where to give it another one. `quebra` is the screen's line break.
QString RecusaItemLivreEntrada(const QString& descricao, QChar quebra);

// The next order number: the company's highest plus one, or the highest of
// every company when order numbers run across companies.
int ProximoNumeroPedido(db::Transaction& tr, int empresa, bool sequencialUnico);
// Writes a new order (gravar, with the number) in the caller's transaction:
// under `desejado` when it is above 0 and still free, else under the next
// number, past one another station takes meanwhile. With one sequence for
// every company the draw holds that sequence's lock until tr ends, and a
// number used in any company is passed over. Returns the number stored.
int InserirPedidoNumerado(db::Transaction& tr, int empresa, bool sequencialUnico, int desejado,
                          const std::function<void(int numero)>& gravar);
