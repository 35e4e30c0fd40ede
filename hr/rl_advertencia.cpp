#include "hr/rl_advertencia.h"

#include "frames/formularios.h"

#include <QDate>

QString MotivoAdvertencia(const QDate& ocorrencia)
{
    return QStringLiteral("Por  ter  faltado  no  dia ") + ocorrencia.toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral("  sem  justificativa.  Gerando  atrasos  na programação  de  trabalho  daquele  setor.");
}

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

    d.addComputed({0, y, largura, 90},
                  [](const report::Context& c) {
                      const QDate ocorrencia = c.value(QStringLiteral("DATA_OCORRENCIA")).toDate();
                      return campo(c, "INSTITUICAO") + QStringLiteral(", pessoa jurídica inscrita sob o CNPJ ") +
                             campo(c, "CNPJ") + QStringLiteral(", vem por meio deste, advertir o(a) funcionário(a) ") +
                             campo(c, "NOME") + QStringLiteral(" portador(a) do CTPS ") +
                             campo(c, "CARTEIRA_TRABALHO") +
                             QStringLiteral(" com base em \"ATO DE DESIDIA - NO DESEMPENHO DAS RESPECTIVAS FUNÇÕES\". ") +
                             MotivoAdvertencia(ocorrencia);
                  })
        .setWordWrap()
        .setAlignment(Qt::AlignJustify | Qt::AlignTop);
    y += 96;
    QFont italico = report::defaultFont(11);
    italico.setItalic(true);
    d.addLabel({0, y, largura, 50},
               QStringLiteral("(Consite  em  justa  causa  por  falta  culposa  e  não  dolosa,  ligada  a negligência  "
                              "caracteriza-se  pela  prática  ou  omissão de vários atos como comparecimento impontual, "
                              "ausências, produção imperfeita, conforme art. 482 n°8 da CLT)."))
        .setFont(italico)
        .setWordWrap()
        .setAlignment(Qt::AlignJustify | Qt::AlignTop);
    y += 56;
    y += 20;
    d.addLabel({0, y, largura, 34},
               QStringLiteral("Contirmo ter recebido a advertência estando ciente de que, em caso de reincidência desta "
                              "ou qualquer outra falta, darei motivos para suspensão."))
        .setWordWrap()
        .setAlignment(Qt::AlignJustify | Qt::AlignTop);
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
