#pragma once
// The graphic layouts of the money documents: the open-titles statement
// with its interest, the trade bill printed twice on a page, the receipt of
// marked titles and the expense and revenue vouchers. Each holds its rows
// in memory with every computed value already in them, so that a preview
// drawn twice shows the same sums.
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QVariantMap>

namespace report {
class Band;
class Layout;
}

// "Desenvolvido por " + the support contact's name + " - " + its phone, or
// empty when there is no support contact.
QString TextoRodapeSuporte();
// The company's logo from its parameters' blob; a null image when none.
QImage LogomarcaEmpresa(int empresa);
// The company block of a document's title band (logo, name, address,
// e-mail of the logged user, CNPJ, state registration, phones); answers the
// y below it.
double BlocoEmpresaDocumento(report::Band& banda, double largura);
// The support-contact line at the foot of every page (none when empty).
void MontarRodapeSuporte(report::Layout& layout);

class LayoutDocumento {
public:
    virtual ~LayoutDocumento();
    report::Report& relatorio() { return relatorio_; }

protected:
    explicit LayoutDocumento(const QList<QVariantMap>& linhas, const QString& titulo);
    report::MemoryDataSource dados_;
    report::Report relatorio_;
};

// rl_titulos_aberto: the company block, the customer, a line per title with
// its interest (JUROS) and balance plus interest (SALDO_JUROS), the totals.
class LayoutTitulosAbertos : public LayoutDocumento {
public:
    LayoutTitulosAbertos(QList<QVariantMap> titulos, int jurosDiasAtrazo, const QDate& hoje);
};

// rl_duplicata: per instalment a page with the bill twice.
class LayoutDuplicata : public LayoutDocumento {
public:
    LayoutDuplicata(QList<QVariantMap> parcelas, double juroAtrasoMensal, const QDate& hoje);
};

// rl_recibo_titulo_aberto.
class LayoutReciboTitulos : public LayoutDocumento {
public:
    LayoutReciboTitulos(const QList<QVariantMap>& titulos, const QDate& hoje);
};

// rl_despesa (despesa) or rl_receita.
class LayoutComprovante : public LayoutDocumento {
public:
    LayoutComprovante(const QVariantMap& linha, bool despesa);
};
