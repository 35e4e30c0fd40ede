#pragma once
// The goods-operation consultation's two lists: the invoices of a party that
// have goods under control, and the goods of one of them followed by the
// write-offs recorded against each.
#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

enum class StatusConsultaOperacao { Todos = 0, Baixados = 1, Pendentes = 2 };

struct FiltroConsultaOperacao {
    int empresa = 0;
    // False: the company's sales invoices ("Venda/Saida"); true: purchase
    // invoices, then the entry invoices the company issued itself.
    bool notasEntrada = false;
    // Customer (or, for entries, supplier) code; its CNPJ/CPF filters.
    int parte = 0;
    QString natureza;
    StatusConsultaOperacao status = StatusConsultaOperacao::Pendentes;
};

struct NotaConsultaOperacao {
    QString tipo;
    QString serie;
    int numero = 0;
    QString cnpjCpf;
    QDate emissao;
    QString natureza;
    QString descricaoNatureza; // "code - description"
    int codigo = 0;
    QString nome;
    double total = 0;
};

// A goods line (baixa false) or a write-off line of the goods line above it.
struct MercadoriaConsultaOperacao {
    bool baixa = false;
    // Goods line: the product; write-off line: none.
    int codigo = 0;
    QString descricao;
    double quantidade = 0;
    double saldo = 0;
    // Write-off line: the control row's kind, the invoice that wrote it off,
    // the control's CNPJ/CPF, date and quantity.
    QString tipo;
    QString serie;
    int numero = 0;
    QString cnpjCpf;
    QDate dataBaixa;
    double quantidadeBaixada = 0;
};

QList<NotaConsultaOperacao> ListarNotasOperacao(db::Transaction& tr, const FiltroConsultaOperacao& filtro);
QList<MercadoriaConsultaOperacao> ListarMercadoriasOperacao(db::Transaction& tr, int empresa,
                                                            const NotaConsultaOperacao& nota,
                                                            StatusConsultaOperacao status);

// What opening a line hands over to the read-only invoice views.
struct VisaoNotaOperacao {
    enum class Tela { Nenhuma, Entrada, Saida } tela = Tela::Nenhuma;
    int numero = 0;
    QString serie;
    QString cnpjCpf; // purchase view only
};
VisaoNotaOperacao VisaoDaNotaOperacao(const NotaConsultaOperacao& nota);
VisaoNotaOperacao VisaoDaMercadoriaOperacao(const MercadoriaConsultaOperacao& linha);
