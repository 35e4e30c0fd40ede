#pragma once
// A one-page sheet of one registered party (supplier, carrier): its row read
// at once on a transaction of its own, and the helpers of its layout. A code
// with no row gives the sheet with its fields empty.
#include "frames/relatorio_base.h"

#include <QVariantMap>
#include <memory>

class FichaCadastro {
public:
    virtual ~FichaCadastro();

    report::Report& relatorio() { return relatorio_; }
    // The party exists.
    bool encontrado() const;
    // A column of the first row read (before the report walks the rows).
    QVariant valor(const QString& coluna) const;

protected:
    // sql reads the row with :EMPRESA and :CADASTRO; no row or a NULL
    // CADASTRO is a party that does not exist.
    FichaCadastro(const QString& sql, int empresa, int codigo, const QString& titulo);
    // sql with parameters of its own, each bound from the map.
    FichaCadastro(const QString& sql, const QVariantMap& parametros, const QString& titulo);

private:
    std::unique_ptr<db::Transaction> tr_;
    std::unique_ptr<db::Query> dados_;
    FonteRegistros fonte_;
    report::Report relatorio_;
};

class QWidget;

// A hub document to DestinoImpressao: 1 to 3 as SaidaRelatorio outputs them,
// 4 a PDF under "Temp" (prefix + NumeroDocumento) mailed with the subject
// given. False when the e-mail was not sent.
bool SaidaDocumentoImpressao(FichaCadastro& ficha, const QString& prefixoArquivo, const QString& assunto,
                             const QStringList& destinatarios, QWidget* dono, const QString& corpo = QString());

namespace fichacadastro {

inline constexpr double alturaLinha = 14;
inline constexpr double alturaTexto = 11;

// SQL joining two columns by one blank, a missing part as empty.
QString juntar(const char* a, const char* b);

// "Rótulo" and the field beside it.
void par(report::Band& banda, double x, double y, double larguraRotulo, const QString& rotulo, const QString& campo,
         double larguraCampo, const QString& mascara = QString());
// A section title with a rule under it.
void titulo(report::Band& banda, double y, const QString& texto, double largura);
// Name, trade name, street with number (ENDERECO), district, postal code,
// city (colunaCidade) and state, CNPJ/CPF and state registration, from y on;
// answers the y below them.
double identificacao(report::Band& banda, double y, double largura, const QString& colunaCidade);
// The sheet's title band: its name centred, "Nº " and the CADASTRO at the right.
void cabecalho(report::Layout& l, const QString& nome);
// The head of a financial document (revenue, expense): the company, the
// issue and entry dates, the description and the value; answers the y
// below them.
double topoDocumentoFinanceiro(report::Band& banda, double largura);

} // namespace fichacadastro
