#pragma once
// The filled customer sheet: the credit-analysis form of a new order of a
// customer, with the first, largest and last invoices, the overdue and not
// yet due titles and cheques and, in the detailed form, the open titles and
// pending cheques themselves.
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDate>
#include <QString>
#include <QVector>

// One open title or pending cheque as the detailed form lists it: texts cut
// to the width of their column.
struct ItemAbertoFicha {
    QString empresa, doc, numero, parcela, emissao, vencimento, valor, atraso, saldo, pagto;
    // Days overdue above zero: the row prints red.
    bool vencido() const { return atraso.toInt() > 0; }
};

struct DadosFichaPreenchida {
    bool encontrado = false;
    int cliente = 0;
    QString nome, observacao;
    QDate fundacao;
    QDate primeiraCompra, maiorFatura, ultimaCompra;
    double valorMaiorFatura = 0, valorUltimaCompra = 0;
    double vencidos = 0, aVencer = 0; // titles and cheques together
    QVector<ItemAbertoFicha> itens;   // titles first, then cheques; at most 16
};

inline constexpr int LimiteItensFichaPreenchida = 16;

// Reads the sheet of the customer. With outrasEmpresas the invoices, titles
// and cheques of the other companies count too: those of the customer there
// with the same CNPJ/CPF (codes differ between companies). A title or cheque
// is overdue when its due date is before hoje; one without a due date is not.
DadosFichaPreenchida LerDadosFichaPreenchida(int empresa, int cliente, bool outrasEmpresas, const QDate& hoje);

class FichaClientePreenchida {
public:
    // detalhada: the form with the open items listed.
    FichaClientePreenchida(DadosFichaPreenchida dados, bool detalhada);
    report::Report& relatorio() { return relatorio_; }
    const DadosFichaPreenchida& dados() const { return dados_; }

private:
    DadosFichaPreenchida dados_;
    report::MemoryDataSource linhas_;
    report::Report relatorio_;
};

class QWidget;
// "Ficha do Cl. Preenchida" of ClienteAtual: read with the company's switches,
// the destination asked, printed in the form the company chose.
bool ImprimirFichaClientePreenchida(int empresa, int cliente, QWidget* dono);
