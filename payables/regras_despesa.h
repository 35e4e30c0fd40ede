#pragma once
// Rules of an expense: the key its payable titles are written under, their
// reference text, and the split over cost centres. Pure functions.
#include "payables/condicao_pagamento_pagar.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

inline const QString DocumentoDespesa = QStringLiteral("DS");

struct Despesa {
    int numero = 0;
    int fornecedor = 0;
    QDate emissao;
    double valor = 0;
    QString descricao;
    QString observacao;
    QString planoContas;
    QString documento; // the supplier's document number
    QString tipoDocumento = QStringLiteral("NF");
    QString serie;
    int centroCusto = 0;
    QDate dataLancamento;
    int codigoDescricao = 0;
    int situacaoTitulo = 0;
    bool operator==(const Despesa&) const = default;
};

// The company's switches of the title key (PARSIS "2" = yes).
struct ParametrosDespesa {
    bool usaTipoDocumento = false; // UTILIZA_TIPO_DOC_DESPESAS
    bool usaNumeroDocumento = false; // UTILIZA_NUMERO_DOC_DESPESAS
};
ParametrosDespesa ParametrosDespesaEmpresa();

// "DS " + number + " - " + description, or with " Doc.: " + the supplier's
// document when there is one; at most 250 characters.
QString ReferenciaTitulosDespesa(int numero, const QString& documento, const QString& descricao);

// Why the expense's key cannot be written (empty: it can): a kind longer
// than the titles' two characters, a document number that is not a whole
// number while it numbers the titles.
QString RecusaChaveDespesa(const Despesa& d, const ParametrosDespesa& p);

// The hand-over of the expense's titles, `fornecedor` the supplier of the
// key (the stored one when they move).
DocumentoTitulosPagar PrepararDocumentoTitulos(const Despesa& d, const ParametrosDespesa& p, int fornecedor);
bool MesmaChaveTitulos(const DocumentoTitulosPagar& a, const DocumentoTitulosPagar& b);

// ---- Split over cost centres ----
struct ParteDespesa {
    int seq = 0;
    int centroCusto = 0;
    QString planoContas;
    double percentual = 0;
    double valor = 0;
};
double ValorDoPercentualDespesa(double percentual, double valorDespesa);
double PercentualDoValorDespesa(double valor, double valorDespesa);
// The split checked against the expense: the shares must add up to its
// value within 0.10; the last one absorbs the difference (answered, its
// percentage recomputed). None: refused.
struct AjusteRateioDespesa {
    bool aceito = false;
    std::optional<ParteDespesa> ultima; // the adjusted last share
};
AjusteRateioDespesa AjustarRateioDespesa(const QList<ParteDespesa>& partes, double valorDespesa);
inline const QString MensagemRateioDespesa =
    QStringLiteral("O valor lançado nos Centros de Custo não corresponde ao Total da Despesa. Verifique...");

// The digits typed laid into "##.##.##.##.###": four levels of two (blank
// filled) and one of three.
QString FormatarPlanoContas(const QString& texto);
