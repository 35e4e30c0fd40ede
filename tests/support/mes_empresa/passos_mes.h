#pragma once
// A company's month driven through the rules the screens call, step by step,
// for the tests that follow a whole month (and any later test that needs a
// company with purchases, production and sales behind it). Each step runs on
// the data module's database of the current company (EmpresaAtual) and
// answers what it created; the invariants that cross subsystems are read
// back by ConferirInvariantes after any of them. Where only a screen writes
// a header (the purchase order, the production order, the requisition, the
// quote's approval) the step opens that screen and types it, so the caller
// runs a QApplication (offscreen in the tests) and answers its dialogs.
#include "platform/db/database.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace mes_empresa {

// The codes of what the registrations create (the same in every company).
inline constexpr int Fornecedor = 10, Cliente = 20, Transportadora = 30, Representante = 40;
inline constexpr int ContaBanco = 1, FormaCheque = 7;
inline constexpr int TipoFreteCif = 1;
// The sale's freight modality (the NF-e's code: the sender pays, CIF) and
// its payment indicator (in instalments).
inline constexpr int ModalidadeFreteCif = 0, IndicadorPagamentoPrazo = 1;
inline constexpr int Almoxarife = 60; // the employee who requests materials
// The boleto account (Bradesco, CNAB 400), its way of paying and the bank
// as the supplier of its fees.
inline constexpr int ContaBoleto = 2, FormaBoleto = 1, FornecedorBanco = 50;
inline constexpr int Chapa = 100;  // raw material, bought by the kilogram
inline constexpr int Armario = 200; // finished product, made of Chapa
inline constexpr double ChapaPorArmario = 12.5; // kg of Chapa in one Armario
inline const QString CnpjEmpresa = QStringLiteral("99.888.777/0001-00");
inline const QString CnpjFornecedor = QStringLiteral("11.222.333/0001-81");

// Step 1: the company's parameters with its fiscal data, its chart of
// accounts, natures and units, and the parties and items of the month
// (Armario with its composition), each as its screen stores it: a company
// made by steps 1-6 alone holds what the month's fiscal files and reports
// read. `tabelasPublicas` also writes the shared rows the month names
// (places, the NF-e model, the instalment payment indicator) for a database
// made without the installation's public tables.
void Registrar(const db::Database& banco, int empresa, bool tabelasPublicas = true);

// Step 2: a purchase order for Chapa; the supplier's NF-e file read,
// matched and written into a purchase entry; the entry closed.
struct Compra {
    int pedido = 0;
    int entrada = 0;
};
// `xml`: the supplier's file as it arrived.
Compra Comprar(const db::Database& banco, int empresa, const QByteArray& xml, double quantidade, double valor);
// Step 2's purchase order alone (typed on its screen, its line of Chapa);
// answers its number.
int PedirCompra(const db::Database& banco, int empresa, double quantidade, double valor);

// Step 3: a production order for `armarios` units of Armario: the sheet
// its composition asks for taken from stock by a material requisition that
// names the order, then the order written off into the product's stock.
struct Producao {
    int ordem = 0;
    int requisicao = 0;
};
Producao Produzir(const db::Database& banco, int empresa, double armarios);

// Step 4: a quote of `armarios` cabinets for the customer, approved and
// made into a sales order; the order billed whole into a sales invoice by
// the invoice's order import, its due dates made into receivable titles;
// the invoice, once it passes the checks "Gerar NF-e" runs, handed to the
// electronic-invoice stand-in, which authorises it (`autorizar`: starts the
// stand-in on the invoice, as "Gerar NF-e" does; answers its exit code).
struct Venda {
    int orcamento = 0;
    int pedido = 0;
    int nota = 0; // series 1
};
Venda Vender(const db::Database& banco, int empresa, double armarios, double preco,
             const std::function<int(int nota)>& autorizar);
// Step 4's first half alone: the quote approved and made into the order
// (`nota` stays 0), for a caller that bills the order on the invoice screen.
Venda PedirVenda(const db::Database& banco, int empresa, double armarios, double preco);

// Step 5, first half: boletos issued for the invoice's titles on the boleto
// account (the destination is asked of the user: the caller scripts it), and
// the remittance batch of the account's pending boletos written. Answers the
// batch file and the boleto numbers of the titles in SEQ order.
struct Remessa {
    QString arquivo;
    QList<qint64> boletos;
};
Remessa EnviarBoletos(const db::Database& banco, int empresa, int nota);

// A title of the bank's return, amounts in cents.
struct TituloRetorno {
    qint64 boleto = 0;
    qint64 face = 0, pago = 0, tarifa = 0;
};
// The bank's CNAB 400 return of the boleto account, written from the bank's
// published layout: its header, one detail "06" (paid) per title, paid on
// `pagamento` and credited the next day, and its trailer; `arquivo`: the
// file's number in the bank's sequence of returns to the company.
QByteArray RetornoBradesco(const QList<TituloRetorno>& titulos, const QDate& pagamento, int arquivo = 1);

// Step 5, second half: the return file read and its titles settled, as the
// return screen does; answers how many titles were settled and the fees
// booked.
struct Baixa {
    int baixados = 0;
    double tarifas = 0;
};
Baixa BaixarRetornoBanco(const db::Database& banco, const QByteArray& arquivo);

// Step 6: the supplier's open titles paid by one company cheque of the
// bank account (leaf `folha`), then the cheque cleared by the bank `dias`
// days later, which debits the account. Answers the cheque's number.
int PagarComCheque(const db::Database& banco, int empresa, int folha, int dias);

// Every broken invariant of the company, one line each (empty: all hold):
// each stock-controlled item's balance against its ledger; each current
// account's balance against its lines; each title's balance against its
// value less its settlements; no entry, order or invoice without its items.
QStringList ConferirInvariantes(const db::Database& banco, int empresa);

} // namespace mes_empresa
