#include "fiscal_books/urel_natureza_operacao.h"

#include "services/globais.h"

#include <QCheckBox>
#include <QPushButton>

namespace natureza_operacao_rel {

// The switches printed as words: "Sim" only for a stored "2".
const char* const Flags[] = {"INCIDE_ICMS",
                             "INCIDE_IPI",
                             "INCIDE_SUBSTITUICAO_TRIBUTARIA",
                             "INCIDE_PIS_COFINS",
                             "GERA_FATURAMENTO_OPERACIONAL",
                             "MOVIMENTA_ESTOQUE"};

} // namespace natureza_operacao_rel

Tfrmrel_natureza_operacao::Tfrmrel_natureza_operacao(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_natureza_operacao"), QStringLiteral("Relatório das Naturezas de Operações..."),
                     pai)
{
    cbentrada = adicionarCaixa(QStringLiteral("cbentrada"), QStringLiteral("Natureza de Operação de Entrada"), false);
    cbsaida = adicionarCaixa(QStringLiteral("cbsaida"), QStringLiteral("Natureza de Operação de Saída"), false);
    excluirMutuamente({cbentrada, cbsaida}, false);
    adicionarPadrao([this] {
        cbentrada->setChecked(false);
        cbsaida->setChecked(false);
    });
    usarBotaoFiltrar(false);
    btnlimpar->hide();
    definirTextoNoDestino(false);
    montarLayout(adicionarLayout(QStringLiteral("rl")));
    concluirMontagem();
}

QString Tfrmrel_natureza_operacao::montarTitulo() { return QStringLiteral("Relatório das Naturezas de Operação"); }

void Tfrmrel_natureza_operacao::montarConsulta(SqlRelatorio& sql)
{
    QString colunas = QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO, TRIBUTO, TRIBUTO_IPI, TRIBUTO_PIS, TRIBUTO_COFINS");
    for (const char* f : natureza_operacao_rel::Flags)
        colunas += QStringLiteral(", CASE WHEN %1 = '2' THEN 'Sim' ELSE 'Não' END %1").arg(QString::fromLatin1(f));
    sql << colunas << QStringLiteral("FROM NATUREZA_OPERACAO") << QStringLiteral("WHERE EMPRESA = :EMPRESA");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    if (cbentrada->isChecked() || cbsaida->isChecked()) {
        sql << QStringLiteral("AND TIPO = :TIPO");
        sql.parametro(QStringLiteral("TIPO"), cbentrada->isChecked() ? QStringLiteral("Entrada") : QStringLiteral("Saída"));
    }
    sql << QStringLiteral("ORDER BY CADASTRO");
}

void Tfrmrel_natureza_operacao::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = px(12);
    const struct Coluna {
        const char* titulo1;
        const char* titulo2;
        const char* campo;
        double x, largura;
        Qt::Alignment alinhamento;
    } colunas[] = {{"", "Cadastro", "CADASTRO", 0, 60, Qt::AlignLeft},
                   {"", "Descrição", "DESCRICAO", 65, 330, Qt::AlignLeft},
                   {"", "ICMS", "TRIBUTO", 400, 45, Qt::AlignHCenter},
                   {"", "IPI", "TRIBUTO_IPI", 450, 40, Qt::AlignHCenter},
                   {"", "PIS", "TRIBUTO_PIS", 495, 40, Qt::AlignHCenter},
                   {"", "COFINS", "TRIBUTO_COFINS", 540, 45, Qt::AlignHCenter},
                   {"Incide", "ICMS", "INCIDE_ICMS", 590, 60, Qt::AlignHCenter},
                   {"", "Incide IPI", "INCIDE_IPI", 655, 60, Qt::AlignHCenter},
                   {"Incide", "PIS/COFINS", "INCIDE_PIS_COFINS", 720, 70, Qt::AlignHCenter},
                   {"", "Incide ST", "INCIDE_SUBSTITUICAO_TRIBUTARIA", 795, 60, Qt::AlignHCenter},
                   {"Gera Faturamento", "Operacional", "GERA_FATURAMENTO_OPERACIONAL", 860, 95, Qt::AlignHCenter},
                   {"Movimenta", "Estoque", "MOVIMENTA_ESTOQUE", 960, 70, Qt::AlignHCenter}};
    l.columnHeader.height = 2 * linha + px(3);
    l.detail.height = linha;
    for (const Coluna& c : colunas) {
        if (*c.titulo1)
            l.columnHeader.addLabel({px(c.x), 0, px(c.largura), linha}, QString::fromUtf8(c.titulo1), c.alinhamento)
                .setBold();
        l.columnHeader.addLabel({px(c.x), linha, px(c.largura), linha}, QString::fromUtf8(c.titulo2), c.alinhamento)
            .setBold();
        l.detail.addField({px(c.x), 0, px(c.largura), linha}, QString::fromLatin1(c.campo), QString(), c.alinhamento);
    }
    l.columnHeader.addLine(2 * linha + px(1));
    // The kind heads a group each time it changes from one row to the next.
    report::Group& tipo = l.addGroup(QStringLiteral("tipo"), QStringList{QStringLiteral("TIPO")});
    tipo.header.height = linha + px(4);
    tipo.header.addField({0, px(1), px(300), linha}, QStringLiteral("TIPO")).setBold();
    tipo.header.addLine(linha + px(2), 0, px(300));
    MontarRodapePadrao(l, false);
}
