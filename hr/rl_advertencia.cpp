#include "hr/rl_advertencia.h"

#include "frames/formularios.h"

#include <QDate>

namespace {

QString sqlCarta()
{
    return QStringLiteral(
        "SELECT A.NUMERO AS CADASTRO, A.DATA_OCORRENCIA, F.NOME, F.CARTEIRA_TRABALHO, P.INSTITUICAO, "
        "P.CNPJ FROM FUNCIONARIO_ADVERTENCIA A "
        "LEFT JOIN FUNCIONARIO F ON F.EMPRESA = A.EMPRESA AND F.CADASTRO = A.FUNCIONARIO "
        "LEFT JOIN PARSIS P ON P.EMPRESA = A.EMPRESA "
        "WHERE A.EMPRESA = :EMPRESA AND A.NUMERO = :NUMERO");
}

QString campo(const report::Context& c, const char* nome)
{
    return c.text(QString::fromLatin1(nome)).trimmed();
}

void montarCarta(report::Layout& l)
{
    l.page.margins = QMarginsF(report::mm(5), report::mm(15), report::mm(5), report::mm(10));
    l.font = report::defaultFont(11);
    const double largura = l.width();
    report::Band& d = l.detail;
    double y = 0;

    QFont titulo = report::defaultFont(12);
    titulo.setBold(true);
    titulo.setUnderline(true);
    d.addLabel({0, y, largura, 18}, QStringLiteral("ADVERTÊNCIA"), Qt::AlignHCenter).setFont(titulo);
    y += 40;

    // The letter's lines as they print, the data in bold among the fixed text.
    using report::TextRun;
    const auto campoNegrito = [](const char* nome) {
        TextRun r;
        r.field = QString::fromLatin1(nome);
        return r.setBold();
    };
    const auto texto = [](const QString& t) { return TextRun{t}; };
    const auto negritoItalico = [](const QString& t) { return TextRun{t}.setBold().setItalic(); };
    const auto italico = [](const QString& t) { return TextRun{t}.setItalic(); };
    TextRun nome = campoNegrito("NOME");
    nome.centreInRest = true;
    TextRun dia;
    dia.value = [](const report::Context& c) {
        return c.value(QStringLiteral("DATA_OCORRENCIA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    };
    dia.setBold();
    const std::vector<std::vector<TextRun>> linhas = {
        {campoNegrito("INSTITUICAO"), texto(QStringLiteral(", pessoa jurídica inscrita sob o CNPJ ")),
         campoNegrito("CNPJ"), texto(QStringLiteral(","))},
        {texto(QStringLiteral("vem por meio deste, advertir o(a) funcionário(a) ")), nome},
        {texto(QStringLiteral("portador(a) do CTPS ")), campoNegrito("CARTEIRA_TRABALHO"),
         texto(QStringLiteral(" com base em")), negritoItalico(QStringLiteral(" \"ATO DE DESIDIA - NO DESEMPENHO DAS"))},
        {negritoItalico(QStringLiteral("RESPECTIVAS FUNÇÕES\".")), texto(QStringLiteral(" Por  ter  faltado  no  dia ")),
         dia, texto(QStringLiteral("  sem  justificativa.  Gerando  atrasos  na"))},
        {texto(QStringLiteral("programação  de  trabalho  daquele  setor. ")),
         italico(QStringLiteral("(Consite  em  justa  causa  por  falta  culposa  e  não  dolosa,  ligada  a"))},
        {italico(QStringLiteral("negligência  caracteriza-se  pela  prática  ou  omissão de vários atos como "
                                "comparecimento impontual, ausências,"))},
        {italico(QStringLiteral("produção imperfeita, conforme art. 482 n°8 da CLT)."))},
        {},
        {texto(QStringLiteral("Contirmo ter recebido a advertência estando ciente de que, em caso de reincidência "
                              "desta ou "))},
        {texto(QStringLiteral("qualquer outra falta, darei motivos para suspensão."))},
    };
    constexpr double linha = 17;
    for (const std::vector<TextRun>& runs : linhas) {
        if (!runs.empty())
            d.addRuns({0, y, largura, linha}, runs);
        y += linha;
    }
    y += 100;
    const double assinatura = 260;
    d.addLine(y, (largura - assinatura) / 2, (largura + assinatura) / 2);
    y += 4;
    d.addField({0, y, largura, 16}, QStringLiteral("NOME"), QString(), Qt::AlignHCenter).setBold();
    y += 16;
    d.addLabel({0, y, largura, 16}, QStringLiteral("Funcionário"), Qt::AlignHCenter).setBold();
    y += 90;
    for (int i = 0; i < 2; ++i) {
        d.addLabel({0, y, largura, 14},
                   QStringLiteral("Testemunha:____________________________________________________________"))
            .setBold()
            .setPointSize(9);
        y += 50;
    }
    d.height = y;
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

CartaAdvertencia::CartaAdvertencia(int empresa, int numero)
    : FichaCadastro(sqlCarta(), {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}},
                    QStringLiteral("Advertência"))
{
    montarCarta(relatorio().layout());
}
