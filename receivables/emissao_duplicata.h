#pragma once
// Trade bills of receivable titles: the portfolio bills of internal control
// documents waiting to be printed, the titles of one shipped document, and
// the marks a printed bill leaves on its title.
#include "receivables/baixa_receber.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

// One open "CI" title in portfolio, with the address its bill carries.
struct DuplicataCarteira {
    int numero = 0;
    int parcela = 0;
    QString numeroNota; // the document's invoice number; the user may retype it
    QDate emissao;
    QDate vencimento;
    int dias = 0;
    double valor = 0;
    int cliente = 0;
    QString nome;
    QString endereco;
    QString numeroEndereco;
    QString bairro;
    QString cep;
    QString cidade;
    QString estado;
    QString cnpjCpf;
    QString ieRg;
    bool marcada = false;
};

// Titles of kind "CI" of the company in title status 1 with a balance, by
// number and instalment. A customer with a billing street or district
// gives the whole billing address (no house number); the others their
// main address.
QList<DuplicataCarteira> ListarDuplicatasCarteira(db::Transaction& tr, int empresa);

// The address a bill prints: street + ", " + house number.
QString EnderecoDuplicata(const DuplicataCarteira& d);

// The printed bills' titles ("CI", series 1) move to the title status given
// (null: none); a title gone meanwhile is skipped. Answers how many moved.
int GravarSituacaoDuplicatas(db::Transaction& tr, int empresa, const QList<DuplicataCarteira>& impressas,
                             const QVariant& situacao);

// The kind of document whose titles a shipping screen prints.
enum class DocumentoExpedicao { ControleInterno, NotaFiscal };

// The document checked before its titles are listed: found, with its
// customer's name.
struct DocumentoDuplicatas {
    bool encontrado = false;
    int cliente = 0;
    QString nomeCliente;
};
DocumentoDuplicatas LerDocumentoDuplicatas(db::Transaction& tr, DocumentoExpedicao tipo, int empresa, int numero,
                                           int serie);

// One title of a shipped document as its grid shows it.
struct TituloExpedicao {
    ChaveTitulo chave;
    QDate emissao;
    QDate vencimento;
    int dias = 0;
    double valor = 0;
    QString nomeCliente;
    QString impressaoDuplicata; // "1" not printed, "2" printed
    QString numeroBoleto;
    double saldo = 0;
    int conta = 0;
};

// The titles of the document (kind, number, series) of the company, settled
// ones too; without jaImpressas only those whose bill is still "1".
QList<TituloExpedicao> ListarTitulosExpedicao(db::Transaction& tr, int empresa, const QString& documento, int numero,
                                              int serie, bool jaImpressas);

// Stores the boleto number typed (upper case, at most 20 characters) on the
// title. Raises ErroReceber with the due-date grid's message when a number
// is given to a title without an account.
void GravarNumeroBoleto(db::Transaction& tr, int empresa, const TituloExpedicao& t, const QString& numeroBoleto);

// Marks the bills of the titles as printed ("2").
void MarcarDuplicatasImpressas(db::Transaction& tr, int empresa, const QList<TituloExpedicao>& titulos);
