#include "reports/purchasing/urel_mapa_nota_fiscal_compra_por_fornecedor.h"

#include "frames/relatorio_filtros.h"
#include "reports/purchasing/notas_compra.h"
#include "services/globais.h"

#include <QLineEdit>

Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor::Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_nota_fiscal_compra_por_fornecedor"),
                     QStringLiteral("Mapa das Notas Fiscais por Fornecedor..."), pai)
{
    // A date that is not one gets the frame's warning, not a conversion error.
    periodo = adicionarPeriodoDosMapas();
    edtfornecedor = adicionarCodigo(QStringLiteral("fornecedor"), QStringLiteral("nome_fornecedor"),
                                    cadastros::fornecedor(), QStringLiteral("Fornecedor"),
                                    QStringLiteral("Razão Social / Nome do Fornecedor"));
    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("rlwindows"));
    lr.configurarComoImpressora = true; // "Configurar Impressora" prints here as "Impressora" does
    montarLayout(lr);
    definirTextoNoDestino(false);
    definirEmailNoDestino(false);
    definirLayoutsDeFiltro(true);
    concluirMontagem();
}

QString Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor::montarTitulo()
{
    return QStringLiteral("Mapa das Notas Fiscais de Compra por Fornecedor de ") + periodo.inicial->texto() +
           QStringLiteral(" à ") + periodo.final->texto();
}

void Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor::montarConsulta(SqlRelatorio& sql)
{
    QStringList tipos;
    const QStringList semMercadoria = TiposNotaCompraSemMercadoria();
    for (int i = 0; i < semMercadoria.size(); ++i) {
        tipos << QStringLiteral(":TIPO_%1").arg(i);
        sql.parametro(QStringLiteral("TIPO_%1").arg(i), semMercadoria[i]);
    }
    const QString semItens =
        QStringLiteral("COALESCE(E.TIPO_NOTA_FISCAL, '') IN (%1)").arg(tipos.join(QStringLiteral(", ")));
    sql << QStringLiteral("SELECT E.FORNECEDOR E_FORNECEDOR, F.NOME F_NOME, "
                          "TRIM(COALESCE(F.ENDERECO, '') || ' ' || COALESCE(F.BAIRRO, '')) F_ENDERECO, "
                          "F.CIDADE F_CIDADE, F.FONE F_FONE, F.CONTATO_VENDA F_CONTATO,")
        << QStringLiteral("E.NOTA E_NOTA, E.EMISSAO E_EMISSAO, E.NATUREZA E_NATUREZA, I.MATERIA_PRIMA I_MATERIA_PRIMA, "
                          "I.UNIDADE I_UNIDADE, TF.DESCRICAO TF_DESCRICAO, I.IPI I_IPI, E.SEGMENTACAO E_SEGMENTACAO,")
        << QStringLiteral("E.TIPO_NOTA_FISCAL E_TIPO_NOTA_FISCAL, E.DESCRICAO_SERVICO E_DESCRICAO_SERVICO, "
                          "I.DESCRICAO I_DESCRICAO,")
        << QStringLiteral("CASE WHEN %1 THEN 1 ELSE I.QUANTIDADE END I_QUANTIDADE,").arg(semItens)
        << QStringLiteral("CASE WHEN %1 THEN E.TOTAL ELSE I.VALOR END I_VALOR,").arg(semItens)
        << QStringLiteral("CASE WHEN %1 THEN E.TOTAL ELSE I.TOTAL END I_TOTAL").arg(semItens)
        << QStringLiteral("FROM ENTRADA E")
        // An invoice without goods joins no item: one line, its total once.
        << QStringLiteral("LEFT JOIN IT_ENTRADA I ON I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO AND NOT %1")
               .arg(semItens)
        << QStringLiteral("LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR")
        << QStringLiteral("LEFT JOIN TIPO_FRETE TF ON TF.EMPRESA = E.EMPRESA AND TF.CADASTRO = E.TIPO_FRETE")
        << QStringLiteral("WHERE E.EMPRESA = :EMPRESA AND E.EMISSAO >= :DATA_INICIAL AND E.EMISSAO < :DATA_FINAL "
                          "AND E.FORNECEDOR = :FORNECEDOR AND E.STATUS = :STATUS")
        << QStringLiteral("ORDER BY E.EMISSAO DESC, E.NOTA DESC, E.NUMERO, I.SEQ");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("DATA_INICIAL"), periodo.inicial->dataValida());
    sql.parametro(QStringLiteral("DATA_FINAL"), periodo.final->dataValida().addDays(1));
    sql.parametro(QStringLiteral("FORNECEDOR"), edtfornecedor->valor());
    sql.parametro(QStringLiteral("STATUS"), QStringLiteral("Lançada"));
}

void Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = px(13);
    const QString mascara = QStringLiteral(",0.00");
    const auto texto = [](const char* campo) {
        return [f = QString::fromLatin1(campo)](const report::Context& c) { return QVariant(c.text(f)); };
    };
    // The supplier, on every page above the captions.
    auto& h = l.columnHeader;
    h.height = 3 * linha + px(6);
    h.addLabel({0, 0, px(50), linha}, QStringLiteral("Código..:")).setBold();
    h.addComputed({px(52), 0, px(330), linha}, [](const report::Context& c) {
        return QVariant(c.text(QStringLiteral("E_FORNECEDOR")) + QStringLiteral(" - ") + c.text(QStringLiteral("F_NOME")));
    });
    h.addLabel({px(390), 0, px(55), linha}, QStringLiteral("Contato..:")).setBold();
    h.addComputed({px(447), 0, px(270), linha}, [](const report::Context& c) {
        return QVariant(c.text(QStringLiteral("F_CONTATO")) + QStringLiteral("   ") + c.text(QStringLiteral("F_FONE")));
    });
    h.addLabel({0, linha, px(50), linha}, QStringLiteral("Endereço..:")).setBold();
    h.addComputed({px(52), linha, px(330), linha}, texto("F_ENDERECO"));
    h.addLabel({px(390), linha, px(55), linha}, QStringLiteral("Cidade..:")).setBold();
    h.addComputed({px(447), linha, px(270), linha}, texto("F_CIDADE"));
    const struct Coluna {
        const char* titulo;
        double x, largura;
        const char* campo;
        QString mascara;
    } colunas[] = {
        {"Seg.", 0, 26, "E_SEGMENTACAO", {}},
        {"Número", 28, 44, "E_NOTA", {}},
        {"CFOP", 74, 36, "E_NATUREZA", {}},
        {"Frete", 112, 50, "TF_DESCRICAO", {}},
        {"Emissão", 164, 52, "E_EMISSAO", QStringLiteral("dd/mm/yyyy")},
        {"Código", 218, 40, "I_MATERIA_PRIMA", {}},
        {"Quantidade", 440, 58, "I_QUANTIDADE", mascara},
        {"Valor", 522, 60, "I_VALOR", mascara},
        {"IPI", 584, 36, "I_IPI", mascara},
        {"Total", 622, 96, "I_TOTAL", mascara},
    };
    const double y = 2 * linha + px(2);
    for (const Coluna& c : colunas) {
        const Qt::Alignment a = c.mascara == mascara || c.x < 30 || c.x == 218 ? Qt::AlignRight : Qt::AlignLeft;
        h.addLabel({px(c.x), y, px(c.largura), linha}, QString::fromUtf8(c.titulo), a).setBold();
        l.detail.addField({px(c.x), 0, px(c.largura), linha}, QString::fromLatin1(c.campo), c.mascara, a);
    }
    h.addLabel({px(260), y, px(178), linha}, QStringLiteral("Descrição da Matéria - Prima")).setBold();
    // Without goods the invoice's kind names the line.
    l.detail.addComputed({px(260), 0, px(178), linha}, [](const report::Context& c) {
        const QString semMercadoria = DescricaoNotaCompraSemMercadoria(c.text(QStringLiteral("E_TIPO_NOTA_FISCAL")),
                                                                       c.text(QStringLiteral("E_DESCRICAO_SERVICO")));
        const bool semItens = TiposNotaCompraSemMercadoria().contains(c.text(QStringLiteral("E_TIPO_NOTA_FISCAL")));
        return QVariant(semItens ? semMercadoria : c.text(QStringLiteral("I_DESCRICAO")));
    });
    l.detail.addField({px(500), 0, px(20), linha}, QStringLiteral("I_UNIDADE"));
    h.addLine(3 * linha + px(4));
    l.detail.height = linha;
    l.summary.height = linha + px(6);
    l.summary.addLine(px(1));
    l.summary.addLabel({px(218), px(3), px(220), linha}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")).setBold();
    l.summary.addTotal({px(440), px(3), px(58), linha}, report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"), mascara)
        .setBold();
    l.summary.addTotal({px(622), px(3), px(96), linha}, report::TotalKind::Sum, QStringLiteral("I_TOTAL"), mascara)
        .setBold();
    MontarRodapePadrao(l);
}
