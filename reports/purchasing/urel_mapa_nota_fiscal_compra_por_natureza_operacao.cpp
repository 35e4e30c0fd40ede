#include "reports/purchasing/urel_mapa_nota_fiscal_compra_por_natureza_operacao.h"

#include "reports/purchasing/listagem_compras.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/ui/dialogs.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace nota_compra_natureza {

std::vector<ColunaCompras> colunas()
{
    return {{QStringLiteral("Seg."), QStringLiteral("E_SEGMENTACAO"), 0, 30, 0, 5},
            {QStringLiteral("Nr. Nota"), QStringLiteral("E_NOTA"), 34, 50, 6, 9},
            {QStringLiteral("Recto"), QStringLiteral("E_RECEBIMENTO"), 88, 58, 16, 10, QStringLiteral("dd/mm/yyyy")},
            {QStringLiteral("Fornec."), QStringLiteral("E_FORNECEDOR"), 150, 44, 27, 7},
            {QStringLiteral("Razão Social / Nome do Fornecedor"), QStringLiteral("F_NOME"), 198, 220, 35, 40},
            {QStringLiteral("Total"), QStringLiteral("E_TOTAL"), 420, 74, 76, 14, QStringLiteral(",0.00"), true},
            {QStringLiteral("Código"), QStringLiteral("E_PLANO_CONTAS"), 500, 72, 90, 15},
            {QStringLiteral("Descrição do Plano Contas"), QStringLiteral("PC_DESCRICAO"), 576, 142, 106, 30}};
}

} // namespace nota_compra_natureza

Tfrmrel_mapa_nota_fiscal_compra_por_natureza_operacao::Tfrmrel_mapa_nota_fiscal_compra_por_natureza_operacao(
    QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_nota_fiscal_compra_por_natureza_operacao"),
                     QStringLiteral("Mapa das Notas Fiscais de Compra por Natureza de Operação..."), pai)
{
    periodo = adicionarPeriodoDosMapas();
    edtsegmentacao = adicionarTexto(QStringLiteral("edtsegmentacao"), QStringLiteral("Segmentação"), 9);
    edtsegmentacao->setAlignment(Qt::AlignRight);
    edtsegmentacao->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtsegmentacao));
    adicionarPadrao([this] { edtsegmentacao->setText(QStringLiteral("0")); });
    natureza = adicionarFaixaCodigosTexto(
        QStringLiteral("natureza"), QStringLiteral("descricao_natureza"), cadastros::naturezaOperacao(), QString(), 10,
        {QStringLiteral("C.F.O.P. Inicial"), QStringLiteral("C.F.O.P. Final")},
        {QStringLiteral("Descrição da Natureza de Operação Inicial"),
         QStringLiteral("Descrição da Natureza de Operação Final")},
        QStringLiteral("1"), QStringLiteral("99999999"));
    const std::vector<GrupoCompras> grupos = {
        {{QStringLiteral("E_NATUREZA")},
         [](const report::Context& c) {
             return c.text(QStringLiteral("E_NATUREZA")) + QStringLiteral(" - ") + c.text(QStringLiteral("NA_DESCRICAO"));
         },
         QStringLiteral("T.O.T.A.L    N.A.T.U.R.E.Z.A  D.E  O.P.E.R.A.Ç.Ã.O...:")}};
    for (const bool texto : {false, true})
        MontarListagemCompras(adicionarLayout(texto ? QStringLiteral("qr_dos") : QStringLiteral("qr_windows"), texto),
                              nota_compra_natureza::colunas(), grupos, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"),
                              400);
    concluirMontagem();
}

QString Tfrmrel_mapa_nota_fiscal_compra_por_natureza_operacao::montarTitulo()
{
    return QStringLiteral("Mapa das Notas Fiscais de Compra por Natureza de Operação de ") + periodo.inicial->texto() +
           QStringLiteral(" à ") + periodo.final->texto();
}

void Tfrmrel_mapa_nota_fiscal_compra_por_natureza_operacao::validarFiltros()
{
    const struct {
        CampoCodigoRelatorio* campo;
        const char* rotulo;
    } codigos[] = {{natureza.inicial, "Natureza de Operação Inicial"}, {natureza.final, "Natureza de Operação Final"}};
    for (const auto& c : codigos)
        if (VerificarCampoInformado(c.campo->texto(), QString::fromUtf8(c.rotulo))) {
            c.campo->edit->setFocus();
            throw ui::SilentAbort();
        }
}

void Tfrmrel_mapa_nota_fiscal_compra_por_natureza_operacao::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT E.NATUREZA E_NATUREZA, NA.DESCRICAO NA_DESCRICAO, E.NUMERO E_NUMERO, E.NOTA E_NOTA, "
                          "E.RECEBIMENTO E_RECEBIMENTO, E.FORNECEDOR E_FORNECEDOR, F.NOME F_NOME,")
        << QStringLiteral("E.TOTAL E_TOTAL, E.PLANO_CONTAS E_PLANO_CONTAS, PC.DESCRICAO PC_DESCRICAO, "
                          "E.SEGMENTACAO E_SEGMENTACAO")
        << QStringLiteral("FROM ENTRADA E")
        << QStringLiteral("LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR")
        << QStringLiteral("LEFT JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = E.EMPRESA AND NA.CADASTRO = E.NATUREZA")
        << QStringLiteral("LEFT JOIN PLANO_CONTAS PC ON PC.EMPRESA = E.EMPRESA AND PC.CADASTRO = E.PLANO_CONTAS")
        << QStringLiteral("WHERE E.EMPRESA = :EMPRESA AND E.RECEBIMENTO >= :DATA_INICIAL AND E.RECEBIMENTO < :DATA_FINAL")
        << QStringLiteral("AND E.NATUREZA BETWEEN :NATUREZA_INICIAL AND :NATUREZA_FINAL");
    const qlonglong segmentacao = edtsegmentacao->text().trimmed().toLongLong();
    if (segmentacao != 0) {
        sql << QStringLiteral("AND E.SEGMENTACAO = :SEGMENTACAO");
        sql.parametro(QStringLiteral("SEGMENTACAO"), segmentacao);
    }
    // Each invoice is one row already: the header alone is read.
    sql << QStringLiteral("ORDER BY E.NATUREZA, NA.DESCRICAO, E.RECEBIMENTO, F.NOME, E.FORNECEDOR, E.NOTA, E.NUMERO, "
                          "E.TOTAL, E.PLANO_CONTAS, PC.DESCRICAO");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("DATA_INICIAL"), periodo.inicial->dataValida());
    sql.parametro(QStringLiteral("DATA_FINAL"), periodo.final->dataValida().addDays(1));
    sql.parametro(QStringLiteral("NATUREZA_INICIAL"), natureza.inicial->texto());
    sql.parametro(QStringLiteral("NATUREZA_FINAL"), natureza.final->texto());
}
