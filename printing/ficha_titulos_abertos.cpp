#include "printing/ficha_titulos_abertos.h"

#include "frames/formularios.h"

namespace {

QString sqlTitulosAbertos(bool recibo, const QList<TituloRecibo>& marcados)
{
    // The receipt's titles as key groups, each value bound (parametrosTitulosAbertos).
    QString condicao;
    if (recibo) {
        QStringList grupos;
        for (int i = 0; i < marcados.size(); ++i)
            grupos << QStringLiteral("(R.DOCUMENTO = :D%1 AND R.NUMERO = :N%1 AND R.SERIE = :S%1 AND R.SEQ = :Q%1)")
                          .arg(i);
        condicao = grupos.isEmpty() ? QStringLiteral("AND 1 = 0 ")
                                    : QStringLiteral("AND (") + grupos.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
    }
    // One row per open title, the customer repeated on each (one row without
    // titles); CADASTRO names the customer so that a missing one reads as not found.
    return QStringLiteral(
               "SELECT C.CADASTRO, C.NOME, C.FANTASIA, %1 AS ENDERECO, C.BAIRRO, C.CEP, C.CIDADE, C.ESTADO, "
               "C.CNPJ_CPF, C.IE_RG, R.DOCUMENTO, R.NUMERO, R.SEQ, R.EMISSAO, R.VENCIMENTO, R.VALOR, R.SALDO "
               "FROM CLIENTE C "
               "LEFT JOIN RECEBER R ON R.EMPRESA = C.EMPRESA AND R.CLIENTE = C.CADASTRO AND R.SALDO > 0 %2"
               "WHERE C.EMPRESA = :EMPRESA AND C.CADASTRO = :CADASTRO "
               "ORDER BY R.VENCIMENTO, R.DOCUMENTO, R.NUMERO, R.SEQ")
        .arg(fichacadastro::juntar("C.ENDERECO", "C.NUMERO_ENDERECO"), condicao);
}

QVariantMap parametrosTitulosAbertos(int empresa, int cliente, bool recibo, const QList<TituloRecibo>& marcados)
{
    QVariantMap p{{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("CADASTRO"), cliente}};
    for (int i = 0; recibo && i < marcados.size(); ++i) {
        p.insert(QStringLiteral("D%1").arg(i), marcados[i].documento);
        p.insert(QStringLiteral("N%1").arg(i), marcados[i].numero);
        p.insert(QStringLiteral("S%1").arg(i), marcados[i].serie);
        p.insert(QStringLiteral("Q%1").arg(i), marcados[i].seq);
    }
    return p;
}

void montarTitulosAbertos(report::Layout& l, bool recibo)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    const double largura = l.width();
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, recibo ? QStringLiteral("RECIBO DE TÍTULOS") : QStringLiteral("TÍTULOS EM ABERTO"));

    report::Group& g = l.addGroup(QStringLiteral("CLIENTE"), {QStringLiteral("CADASTRO")});
    report::Band& h = g.header;
    double y = fichacadastro::identificacao(h, 4, largura, QStringLiteral("CIDADE"));
    if (recibo) {
        h.addLabel({0, y, largura, alturaTexto},
                   QStringLiteral("Recebi(emos) do cliente acima o pagamento dos títulos abaixo relacionados."));
        y += alturaLinha;
    }
    fichacadastro::titulo(h, y, recibo ? QStringLiteral("Títulos") : QStringLiteral("Títulos em Aberto"), largura);
    y += 18;
    const double colunas[] = {0, 40, 110, 150, 230, 310, 420};
    const char* titulos[] = {"Doc.", "Número", "Parc.", "Emissão", "Vencimento", "Valor", "Saldo"};
    for (int i = 0; i < 7; ++i)
        h.addLabel({colunas[i], y, (i < 6 ? colunas[i + 1] : largura) - colunas[i] - 2, alturaTexto},
                   QString::fromUtf8(titulos[i]), i >= 5 ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    h.height = y + alturaLinha;

    report::Band& d = l.detail;
    d.addField({colunas[0], 0, 38, alturaTexto}, QStringLiteral("DOCUMENTO"));
    d.addField({colunas[1], 0, 68, alturaTexto}, QStringLiteral("NUMERO"));
    d.addField({colunas[2], 0, 38, alturaTexto}, QStringLiteral("SEQ"));
    d.addField({colunas[3], 0, 78, alturaTexto}, QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy"));
    d.addField({colunas[4], 0, 78, alturaTexto}, QStringLiteral("VENCIMENTO"), QStringLiteral("dd/mm/yyyy"));
    d.addField({colunas[5], 0, 108, alturaTexto}, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({colunas[6], 0, largura - colunas[6], alturaTexto}, QStringLiteral("SALDO"), QStringLiteral(",0.00"),
               Qt::AlignRight);
    d.height = alturaLinha;
    // A customer without such titles prints no empty line.
    d.printWhen = [](const report::Context& c) { return !c.value(QStringLiteral("NUMERO")).isNull(); };

    report::Band& f = g.footer;
    f.addLine(0);
    f.addLabel({colunas[5], 4, 108, alturaTexto}, QStringLiteral("Total ==>"), Qt::AlignRight).setBold();
    f.addTotal({colunas[6], 4, largura - colunas[6], alturaTexto}, report::TotalKind::Sum, QStringLiteral("SALDO"),
               QStringLiteral(",0.00"))
        .setBold();
    y = 4 + alturaLinha;
    if (recibo) {
        y += 3 * alturaLinha;
        f.addLine(y, largura / 2, largura);
        f.addField({largura / 2, y + 2, largura / 2, alturaTexto}, QStringLiteral("NOME"), QString(), Qt::AlignHCenter);
        y += alturaLinha;
    }
    f.height = y + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaTitulosAbertos::FichaTitulosAbertos(int empresa, int cliente, bool recibo, const QList<TituloRecibo>& marcados)
    : FichaCadastro(sqlTitulosAbertos(recibo, marcados), parametrosTitulosAbertos(empresa, cliente, recibo, marcados),
                    recibo ? QStringLiteral("Recibo dos Títulos em Aberto") : QStringLiteral("Títulos em Aberto"))
{
    montarTitulosAbertos(relatorio().layout(), recibo);
}
