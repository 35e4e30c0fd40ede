/*
 * Works out chart-of-accounts codes and title commissions purely from the values handed in. The
 * code functions read a level by its fixed position in the text, so a code must keep its dots and
 * blanks to be understood. The commission function turns a commission kind into the fields to
 * stamp on one title.
 */
#include "receivables/regras_receita.h"

#include "receivables/regras_receber.h"

namespace {

// Positions (0-based) of the last four levels in "##.##.##.##.###".
constexpr int InicioNivelPlano[] = {3, 6, 9, 12};
constexpr int TamanhoNivelPlano[] = {2, 2, 2, 2};

// A code that ends before the level gives empty text here, so it counts as unfilled, as blanks or
// underscores alone do.
bool nivelPreenchido(const QString& codigo, int nivel)
{
    return !codigo.mid(InicioNivelPlano[nivel], TamanhoNivelPlano[nivel]).trimmed().isEmpty()
           && !codigo.mid(InicioNivelPlano[nivel], TamanhoNivelPlano[nivel]).remove(QLatin1Char('_')).isEmpty();
}

} // namespace

QString FimRamoPlanoContas(const QString& codigo)
{
    // With "01.02.  .  .   " position 3 holds "02" and position 6 is blank, so the count stops at
    // 2 and the result is "01.02.99.99.999".
    int niveis = 1;
    while (niveis < 5 && nivelPreenchido(codigo, niveis - 1))
        ++niveis;
    switch (niveis) {
    case 1:
        return codigo.left(3) + QStringLiteral("99.99.99.999");
    case 2:
        return codigo.left(6) + QStringLiteral("99.99.999");
    case 3:
        return codigo.left(9) + QStringLiteral("99.999");
    case 4:
        return codigo.left(12) + QStringLiteral("999");
    default:
        return codigo;
    }
}

QString CodigoPlanoContasNoRamo(const QString& selecionado, const QString& digitado)
{
    if (selecionado.trimmed().isEmpty())
        return digitado;
    // Branch "01.02" and typed "5" give "01025", laid out as "01.02.5 .  .   "; digits past the
    // mask's eleven places are dropped.
    QString digitos;
    for (const QString& parte : {selecionado, digitado})
        for (const QChar c : parte)
            if (c.isDigit())
                digitos += c;
    static const QString Mascara = QStringLiteral("##.##.##.##.###");
    QString r;
    int i = 0;
    for (const QChar m : Mascara) {
        if (m == QLatin1Char('#'))
            r += i < digitos.size() ? digitos[i++] : QLatin1Char(' ');
        else
            r += m;
    }
    return r;
}

ComissaoTituloReceita ComissaoTituloDaReceita(const QString& tipo, double comissao, int seq, double valorTitulo,
                                              double saldoTitulo, double valorReceita)
{
    ComissaoTituloReceita r;
    const bool fatura = tipo == QStringLiteral("Fatura");
    const bool primeira = tipo == QStringLiteral("Liquidação 1ª Parcela");
    const bool liquidacao = tipo == QStringLiteral("Liquidação") || tipo == QStringLiteral("Liquidação Integral");
    if (!fatura && !primeira && !liquidacao)
        return r;
    r.altera = true;
    r.tipoComissao = tipo;
    // Rounded before the tests below, so 0.0004 becomes 0 and takes the fallback.
    r.comissaoReal = os::roundHalfAway(comissao, 3);
    // The fallback of every kind: commission on liquidation of the title's value.
    r.baseComissaoLiquidacao = os::roundMoney(valorTitulo);
    if (fatura && r.comissaoReal > 0) {
        r.valorComissaoFatura = os::roundHalfAway(r.comissaoReal / 100 * valorTitulo, 3);
        r.statusComissaoFatura = QStringLiteral("Creditado");
    } else if (primeira && seq == 1 && r.comissaoReal > 0) {
        // At 2% of a revenue of 3000.00 the first instalment carries the whole 60.000; the others
        // keep their own value as base.
        r.baseComissaoLiquidacao = os::roundMoney(valorReceita);
        r.valorComissaoFatura = os::roundHalfAway(r.comissaoReal / 100 * valorReceita, 3);
        r.statusComissaoFatura = saldoTitulo > 0 ? QString() : QStringLiteral("Creditado");
    }
    return r;
}

QString ReferenciaReceita(int numero, const QString& descricao)
{
    return (QStringLiteral("RT %1 - ").arg(numero) + descricao).left(50);
}
