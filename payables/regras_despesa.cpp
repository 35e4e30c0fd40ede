/*
 * Turns an expense into the header its payable titles are written under and keeps its split over
 * cost centres in line with its value. Two company switches decide whether the titles carry the
 * supplier's document kind and number or the expense's own. RecusaChaveDespesa should run before
 * PrepararDocumentoTitulos, which cuts or replaces what does not fit instead of refusing it.
 */
#include "payables/regras_despesa.h"

#include "services/parsis.h"

#include <cmath>

ParametrosDespesa ParametrosDespesaEmpresa()
{
    const auto& p = ParsisEmpresaAtual();
    return {p.texto(parsis::Coluna::UTILIZA_TIPO_DOC_DESPESAS) == QLatin1String("2"),
            p.texto(parsis::Coluna::UTILIZA_NUMERO_DOC_DESPESAS) == QLatin1String("2")};
}

// Expense 15 gives "DS 15 - Aluguel", or "DS 15 Doc.: 778 Aluguel" with document 778. Document and
// description are filled in by one arg call, so a percent mark inside the document is not taken
// for a placeholder.
QString ReferenciaTitulosDespesa(int numero, const QString& documento, const QString& descricao)
{
    const QString texto = documento.trimmed().isEmpty()
                              ? QStringLiteral("DS %1 - %2").arg(numero).arg(descricao)
                              : QStringLiteral("DS %1 Doc.: %2 %3").arg(numero).arg(documento, descricao);
    return texto.left(250);
}

namespace {

// The whole trimmed text must be a number that fits an int: " 12 " passes, "12a" fails. A null
// valor asks for the test alone.
bool numeroInteiro(const QString& texto, int* valor)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (valor)
        *valor = v;
    return ok;
}

} // namespace

QString RecusaChaveDespesa(const Despesa& d, const ParametrosDespesa& p)
{
    if (p.usaTipoDocumento && d.tipoDocumento.trimmed().size() > 2)
        return QStringLiteral("O Tipo do Documento da Despesa deve ter no máximo 2 caracteres. Verifique...");
    // A blank document is accepted, because the titles then take the expense's number.
    if (p.usaNumeroDocumento && !d.documento.trimmed().isEmpty() && !numeroInteiro(d.documento, nullptr))
        return QStringLiteral("O Nº do Documento da Despesa deve ser um número inteiro. Verifique...");
    return {};
}

// With the number switch on, expense 15 with document 778 and no series gives number 778, series 1
// and origin number 15. With it off, the number is 15 and no origin number is set.
DocumentoTitulosPagar PrepararDocumentoTitulos(const Despesa& d, const ParametrosDespesa& p, int fornecedor)
{
    DocumentoTitulosPagar t;
    t.tipoDocumento = DocumentoDespesa;
    if (p.usaTipoDocumento) {
        if (!d.tipoDocumento.trimmed().isEmpty())
            t.tipoDocumento = d.tipoDocumento.trimmed().left(2);
        // Once the kind may be the supplier's, the origin is what still marks the titles as coming
        // from an expense.
        t.origemDocumento = DocumentoDespesa;
    }
    t.fornecedor = fornecedor;
    int numero = 0;
    if (p.usaNumeroDocumento && !d.documento.trimmed().isEmpty() && numeroInteiro(d.documento, &numero)) {
        t.numero = numero;
        t.serie = d.serie.trimmed().isEmpty() ? QStringLiteral("1") : d.serie.trimmed();
    } else {
        t.numero = d.numero;
        t.serie = QStringLiteral("1");
    }
    if (p.usaNumeroDocumento)
        t.origemNumero = d.numero;
    t.valorDocumento = os::roundMoney(d.valor);
    t.emissao = d.emissao;
    t.centroCusto = d.centroCusto;
    t.planoContas = d.planoContas;
    t.referenciaDocumento = d.observacao;
    t.situacaoTitulo = d.situacaoTitulo;
    t.nomeDocumento = ReferenciaTitulosDespesa(d.numero, d.documento, d.descricao);
    return t;
}

// Compares the key fields only; a change of value, date or account leaves the key the same.
bool MesmaChaveTitulos(const DocumentoTitulosPagar& a, const DocumentoTitulosPagar& b)
{
    return a.tipoDocumento == b.tipoDocumento && a.fornecedor == b.fornecedor && a.numero == b.numero
           && a.serie == b.serie && a.origemDocumento == b.origemDocumento && a.origemNumero == b.origemNumero;
}

double ValorDoPercentualDespesa(double percentual, double valorDespesa)
{
    return os::roundMoney(percentual / 100.0 * valorDespesa);
}

// A value of 1 in an expense of 3 gives 33.33. A zero expense answers 0 instead of dividing by it.
double PercentualDoValorDespesa(double valor, double valorDespesa)
{
    if (valorDespesa == 0)
        return 0;
    return os::roundMoney(valor / valorDespesa * 100.0);
}

// Three shares of 33.33 against 100.00 are one cent short: accepted, and the last becomes 33.34. A
// gap of 10 cents still passes, 11 is refused. With no shares, only a value within 10 cents of
// zero is accepted, and there is no share to adjust.
AjusteRateioDespesa AjustarRateioDespesa(const QList<ParteDespesa>& partes, double valorDespesa)
{
    AjusteRateioDespesa r;
    double soma = 0;
    for (const ParteDespesa& p : partes)
        soma += p.valor;
    soma = os::roundMoney(soma);
    const double valor = os::roundMoney(valorDespesa);
    // Compared in cents: 0.10 must hold exactly at the edge.
    const auto centavos = [](double v) { return std::llround(v * 100); };
    if (std::llabs(centavos(soma) - centavos(valor)) > 10)
        return r;
    r.aceito = true;
    if (partes.isEmpty())
        return r;
    ParteDespesa ultima = partes.last();
    // The last share is the one with the highest seq, wherever it stands in the list.
    for (const ParteDespesa& p : partes)
        if (p.seq > ultima.seq)
            ultima = p;
    ultima.valor = os::roundMoney(valor - soma + ultima.valor);
    ultima.percentual = PercentualDoValorDespesa(ultima.valor, valor);
    r.ultima = ultima;
    return r;
}

// The result always has 15 characters: "123" gives "12.3 " followed by blank levels. Digits after
// the eleventh are dropped.
QString FormatarPlanoContas(const QString& texto)
{
    QString digitos;
    for (const QChar c : texto)
        if (c.isDigit())
            digitos += c;
    auto nivel = [&](int inicio, int tamanho) { return digitos.mid(inicio, tamanho).leftJustified(tamanho, QLatin1Char(' ')); };
    return QStringList{nivel(0, 2), nivel(2, 2), nivel(4, 2), nivel(6, 2), nivel(8, 3)}.join(QLatin1Char('.'));
}
