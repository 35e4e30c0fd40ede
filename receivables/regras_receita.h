#pragma once
// Rules of a revenue posting: the chart-of-accounts branch a cost centre
// opens, the account code typed inside that branch, and the commission a
// revenue stamps on its titles. Pure functions: no database, no screen.
#include <QString>

// The highest code of the branch of `codigo` ("##.##.##.##.###"): the
// filled levels kept, every level after them at its top value. Five
// levels: the code itself.
QString FimRamoPlanoContas(const QString& codigo);

// The code stored when the user types `digitado` into the account field
// while a cost centre chose the branch `selecionado`: the branch's digits
// followed by the typed ones, laid into the mask (literals stored, blanks
// where no digit is left). An empty branch keeps the text typed.
QString CodigoPlanoContasNoRamo(const QString& selecionado, const QString& digitado);

// The commission fields a revenue gives one of its titles.
struct ComissaoTituloReceita {
    bool altera = false; // false: the title keeps its commission fields
    QString tipoComissao;
    double comissaoReal = 0;
    double baseComissaoLiquidacao = 0;
    double valorComissaoFatura = 0;
    QString statusComissaoFatura; // empty: NULL
};
// tipo: the representative's commission kind; comissao: the revenue's
// percentage; seq, valorTitulo, saldoTitulo: the title's; valorReceita: the
// revenue's total.
ComissaoTituloReceita ComissaoTituloDaReceita(const QString& tipo, double comissao, int seq, double valorTitulo,
                                              double saldoTitulo, double valorReceita);

// "RT " + number + " - " + description, cut to 50 characters.
QString ReferenciaReceita(int numero, const QString& descricao);
