#pragma once
// The parts the graphic commercial documents share (quotation requests,
// quotes, sales and purchase orders, return requests, assembly budgets):
// captioned boxes, the document's title with its number and dates, the
// issuer block of the company and the support line at the foot.
#include "platform/report/layout.h"

#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace blocoscomerciais {

inline constexpr double alturaCaixa = 22;

// A box with its caption on top and a column of the row below it.
void caixa(report::Band& b, double x, double y, double w, const QString& rotulo, const QString& campo,
           const QString& mascara = QString());
// The same with a value computed when the band prints.
void caixaCalculada(report::Band& b, double x, double y, double w, const QString& rotulo, report::ValueFunction valor,
                    const QString& mascara = QString());
// The same with a fixed text.
void caixaTexto(report::Band& b, double x, double y, double w, const QString& rotulo, const QString& texto);
// A box holding "code - name" of two columns.
void caixaCodigoNome(report::Band& b, double x, double y, double w, const QString& rotulo, const QString& campoCodigo,
                     const QString& campoNome);
// Boxes of columns (caption, column, mask) in rows of porLinha across the
// width, from y on; answers the y below them.
struct CaixaTotal {
    const char* rotulo;
    const char* campo;
    const char* mascara;
};
double caixasTotais(report::Band& b, double y, double largura, int porLinha, std::initializer_list<CaixaTotal> caixas);
// A bold section heading over the full width; answers the y below it.
double secao(report::Band& b, double y, const QString& titulo, double largura);
// A section heading over a memo of the column, the memo only when it is not
// blank; answers the y below them.
double secaoMemo(report::Band& b, double y, const QString& titulo, const QString& campo, double largura);

// The supplier block "DESTINATÁRIO" of the purchasing documents: code and
// name (FORNECEDOR, NOME_FORNECEDOR), CNPJ/CPF, state registration, address,
// number, complement, district, postal code, city, state, phones, e-mail
// (EMAIL_FORNECEDOR) and contact; the columns that differ between them are
// given. Answers the y below it.
struct ColunasFornecedor {
    QString cnpj = QStringLiteral("CNPJ_CPF_FORNECEDOR");
    QString cidade = QStringLiteral("CIDADE_FORNECEDOR");
    QString contato = QStringLiteral("CONTATO_FORNECEDOR");
    QString rotuloEmail = QStringLiteral("E-MAIL");
};
double destinatarioFornecedor(report::Band& b, double y, double largura, const ColunasFornecedor& colunas);
// "TRANSPORTADORA": code and name, CNPJ/CPF, state registration and the
// freight type of a purchasing document. Answers the y below it.
double transportadoraCompra(report::Band& b, double y, double largura);

// The title band's head: the company's logo at the left, the title and the
// document number (a column, with its mask) in bold just after it, and boxes
// at the right (caption, column, mask) one under the other. Answers the y
// below it.
double cabecalhoDocumento(report::Band& b, double largura, const QString& titulo, const QString& campoNumero,
                          const std::vector<std::pair<QString, std::pair<QString, QString>>>& caixasDireita,
                          const QString& mascaraNumero = QString());
// "EMITENTE": the company's name, CNPJ, state registration, address, number,
// district, postal code, city, state, phone and fax, then "E-MAIL" and
// "NOME DO CONTATO" with the texts given. Answers the y below it.
double emitente(report::Band& b, double y, double largura, const QString& email, const QString& contato);
// The same without the e-mail and contact row.
double emitenteEmpresa(report::Band& b, double y, double largura);
// The logged user's e-mail, or the company's when the user has none.
QString emailEmissor();
// The logged user's full name.
QString nomeUsuario();

} // namespace blocoscomerciais
