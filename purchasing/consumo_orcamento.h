#pragma once
// What the chosen sales quotes consume: per quote, product and material,
// the quote item's quantity times the material's consumption per unit, which
// is the composition's quantity or the value of its consumption formula with
// the item's measures and the material's data in its placeholders.
#include "frames/relatorio_base.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace consumo {

struct Filtro {
    bool porEmissao = false;
    QDate emissaoInicial, emissaoFinal;
    bool porCliente = false;
    QString nomeCliente; // the name stored on the quote is compared
    bool porStatus = false;
    QString status;
    bool porEstado = false;
    QString estado;
    bool porNumeros = false;
    QList<int> numeros;
};

// "1, 5,9" -> {1, 5, 9} (blanks dropped); none when another character is
// typed or no number is left.
std::optional<QList<int>> NumerosDigitados(const QString& texto);
inline const QString MensagemNumerosInvalidos = QStringLiteral(
    "Filtro por número inválido... Informe apenas números e para separar os números, utilize vírgula.");

// The values the formula placeholders take.
struct Medidas {
    double altura = 0, largura = 0, comprimento = 0, quantidadeComposicao = 0;
    double pesoBruto = 0, pesoLiquido = 0, precoCusto = 0, custoMedio = 0, comprimentoEmbalagem = 0;
};
// The consumption per unit: the composition's quantity when the formula is
// empty, else the formula's value (three decimals). Throws ErroExpressao.
double ConsumoPorUnidade(const QString& formula, const Medidas& m);

void MontarConsulta(SqlRelatorio& sql, int empresa, const Filtro& f);

struct Linha {
    int numero = 0;
    QString status, emissao, contato;
    int produto = 0;
    QString descricaoProduto, unidadeProduto;
    int materiaPrima = 0;
    QString descricaoMaterial, unidadeMaterial;
    double quantidade = 0;
};
// The query's rows accumulated per (quote, product, material), in that order.
QList<Linha> Acumular(db::RecordSet& rows);

} // namespace consumo
