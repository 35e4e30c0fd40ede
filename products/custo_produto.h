#pragma once
// The product's cost button in the customer build: the net cost base of the
// product's materials handed to the customer cost sheet, and the sale price
// it hands back.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Tfrmcad_produto;

// A composition line as the cost base reads it.
struct LinhaBasePlanilha {
    int materiaPrima = 0;
    QString descricao;
    double valor = 0;        // the line's material value (the grid's "Valor")
    double variacao = 0;     // the material's VARIACAO_PRECO_PLANILHA_CUSTO, %
    double aliquotaIcms = 0; // the material's ALIQUOTA_ICMS_PLANILHA_CUSTO, %
    double quantidade = 0;
    QDate dataPrecoVenda;    // the material's DATA_ALTERACAO_PRECO_VENDA
};

struct BasePlanilhaMateriais {
    double valor = 0;         // sum of the lines' net values
    QStringList semAliquota;  // "code - description" of lines without ICMS rate
    QStringList precoAntigo;  // the same, cut to 55, of prices older than 60 days
};

// Each line adds (b / (1 + v/100) - b / (1 + v/100) * (i/100 + 0.076 + 0.0165)) * q,
// rounded to two decimals: its value without the price variation, net of
// ICMS, COFINS and PIS.
BasePlanilhaMateriais CalcularBasePlanilhaMateriais(const QList<LinhaBasePlanilha>& linhas, const QDate& hoje);
QString MensagemPrecoAntigoPlanilha(const QStringList& linhas);
QString MensagemSemAliquotaPlanilha(const QStringList& linhas);

// The customer build's "&Venda": the base handed over, the customer cost
// sheet opened, its price taken into the product.
void CustoPlanilhaCliente(Tfrmcad_produto& tela);
