#include "reports/sales_analysis/urel_nota_fiscal_venda_lista.h"

#include "frames/cadastros.h"
#include "frames/maiusculas_digitadas.h"
#include "invoice/registro_nota.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

struct MembroLista {
    const char* formulario;
    const char* titulo;
    const char* selecao;       // the fixed selection after the company
    const char* selectExtra;   // the list's own columns
    const char* juncao;        // its further join
    const char* agrupamento;   // GROUP BY and ORDER BY
};

const MembroLista& membro(ListaNotas lista)
{
    static const MembroLista membros[] = {
        {"frmrel_nota_fiscal_venda_substituicao_tributaria_por_estado",
         "Relatório das Notas Fiscais de Saída da Substituição Tributária por Estado",
         "I.VALOR_SUBSTITUICAO_TRIBUTARIA IS NOT NULL AND I.VALOR_SUBSTITUICAO_TRIBUTARIA > 0",
         "CI.ESTADO CI_ESTADO, E.NOME E_NOME, SUM(I.BASE_SUBSTITUICAO_TRIBUTARIA) I_BASE_SUBST_TRIBUTARIA, "
         "SUM(I.VALOR_SUBSTITUICAO_TRIBUTARIA) I_VALOR_SUBST_TRIBUTARIA, N.TOTAL N_TOTAL_UNICO",
         "LEFT OUTER JOIN ALIQUOTA_ESTADO E ON E.EMPRESA = N.EMPRESA AND E.ESTADO = CI.ESTADO",
         "CI.ESTADO, E.NOME, N.SERIE, N.NUMERO, N.EMISSAO, N.CLIENTE, N.NOME_CLIENTE, N.TOTAL"},
        {"frmrel_nota_fiscal_venda_ipi_por_natureza_operacao",
         "Relatório das Notas Fiscais de Saída de IPI por Natureza de Operação",
         "I.VALOR_IPI IS NOT NULL AND I.VALOR_IPI > 0",
         "I.NATUREZA_OPERACAO I_NATUREZA_OPERACAO, NA.DESCRICAO NA_DESCRICAO, SUM(I.BASE_IPI) I_BASE_IPI, "
         "SUM(I.VALOR_IPI) I_VALOR_IPI, "
         // An invoice under two natures counts once in the grand total.
         "IIF(ROW_NUMBER() OVER (PARTITION BY N.SERIE, N.NUMERO ORDER BY I.NATUREZA_OPERACAO) = 1, N.TOTAL, 0) "
         "N_TOTAL_UNICO",
         "LEFT OUTER JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = I.EMPRESA AND NA.CADASTRO = I.NATUREZA_OPERACAO",
         "I.NATUREZA_OPERACAO, NA.DESCRICAO, N.SERIE, N.NUMERO, N.EMISSAO, N.CLIENTE, N.NOME_CLIENTE, N.TOTAL"},
        {"frmrel_nota_fiscal_venda_valor_frete", "Relatório das Notas Fiscais dos Fretes",
         "N.VALOR_FRETE IS NOT NULL AND N.VALOR_FRETE > 0", "N.VALOR_FRETE N_VALOR_FRETE, N.TOTAL N_TOTAL_UNICO", "",
         "N.SERIE, N.NUMERO, N.EMISSAO, N.CLIENTE, N.NOME_CLIENTE, N.VALOR_FRETE, N.TOTAL"},
        {"frmrel_nota_fiscal_venda_bonificacao", "Relatório das Notas Fiscais das Bonificações",
         "NA.GERA_BONIFICACAO = '2'", "SUM(I.QUANTIDADE) I_QUANTIDADE, N.TOTAL N_TOTAL_UNICO",
         "LEFT OUTER JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = I.EMPRESA AND NA.CADASTRO = I.NATUREZA_OPERACAO",
         "N.SERIE, N.NUMERO, N.EMISSAO, N.CLIENTE, N.NOME_CLIENTE, N.TOTAL"},
    };
    return membros[static_cast<int>(lista)];
}

// The status list's items and the statuses each stands for.
const QList<QPair<QString, QStringList>>& itensStatus()
{
    using namespace status_nota;
    static const QList<QPair<QString, QStringList>> itens{
        // "Pendente" and "Cancelada" are those exact statuses, not their electronic pairs.
        {Pendente, {Pendente}},
        {QStringLiteral("Gerada"), {NfeGerada}},
        {Faturada, {Faturada, NfeAutorizada}},
        {Cancelada, {Cancelada}},
        {QStringLiteral("Inutilizada"), {NfeInutilizada}},
    };
    return itens;
}

} // namespace

Tfrmrel_nota_fiscal_venda_lista::Tfrmrel_nota_fiscal_venda_lista(ListaNotas lista, QWidget* pai)
    : TRelatorioNotasBase(QString::fromLatin1(membro(lista).formulario), QString::fromUtf8(membro(lista).titulo), pai),
      lista_(lista)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_data_emissao = adicionarFiltroEmissao(periodo, false, true);

    cbfiltrar_estado = adicionarCaixa(QStringLiteral("cbfiltrar_estado"), QStringLiteral("Estado"), false);
    edtestado = adicionarCodigoTexto(QStringLiteral("estado"), QStringLiteral("nome_estado"), cadastros::aliquotaEstado(),
                                     QString(), 2, QStringLiteral("Estado"));
    filtroCodigo(cbfiltrar_estado, edtestado);
    cbfiltrar_cliente = adicionarCaixa(QStringLiteral("cbfiltrar_cliente"), QStringLiteral("Cliente"), false);
    edtcliente = adicionarCodigo(QStringLiteral("cliente"), QStringLiteral("nome_cliente"), cadastros::cliente(),
                                 QStringLiteral("Cliente"));
    filtroCodigo(cbfiltrar_cliente, edtcliente);
    cbfiltrar_representante =
        adicionarCaixa(QStringLiteral("cbfiltrar_representante"), QStringLiteral("Representante"), false);
    edtrepresentante = adicionarCodigo(QStringLiteral("representante"), QStringLiteral("nome_representante"),
                                       cadastros::representanteVenda(), QStringLiteral("Representante"));
    filtroCodigo(cbfiltrar_representante, edtrepresentante);
    cbfiltrar_natureza_operacao =
        adicionarCaixa(QStringLiteral("cbfiltrar_natureza_operacao"), QStringLiteral("Natureza de Operação"), false);
    edtnatureza_operacao =
        adicionarCodigoTexto(QStringLiteral("natureza_operacao"), QStringLiteral("descricao_natureza_operacao"),
                             cadastros::naturezaOperacao(), QString(), 10, QStringLiteral("Natureza de Operação"));
    filtroCodigo(cbfiltrar_natureza_operacao, edtnatureza_operacao);
    for (CampoCodigoRelatorio* c : {edtestado, edtnatureza_operacao})
        MaiusculasDigitadas::instalar(c->edit);
    cbfiltrar_status =
        adicionarCaixa(QStringLiteral("cbfiltrar_status"), QStringLiteral("Status da Nota Fiscal"), true);
    QStringList itens;
    for (const auto& i : itensStatus())
        itens << i.first;
    cbstatus_nota_fiscal = adicionarCombo(QStringLiteral("cbstatus_nota_fiscal"), QStringLiteral("Status"), itens, 2);
    filtroDaCaixa(cbfiltrar_status, {cbstatus_nota_fiscal, RotuloDe(cbstatus_nota_fiscal)});
    adicionarPadrao([this] { cbfiltrar_data_emissao->setFocus(); });
    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    adicionarSecao(QStringLiteral("gbordenar"), QStringLiteral(" Ordenar por "));

    usarBotaoFiltrar(false);
    definirTextoNoDestino(false);
    semDadosEmCaixaSimples();
    montarLayout(adicionarLayout(QStringLiteral("qr")));
    definirPadroesNaCriacao(true);
    concluirMontagem();
    adjustSize();
}

void Tfrmrel_nota_fiscal_venda_lista::validarFiltros()
{
    if (cbfiltrar_data_emissao->isChecked()) {
        periodo.inicial->dataValida();
        periodo.final->dataValida();
    }
    if (cbfiltrar_estado->isChecked())
        ExigirCodigo(edtestado, QStringLiteral("Estado não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_cliente->isChecked())
        ExigirCodigo(edtcliente, QStringLiteral("Cliente não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_representante->isChecked())
        ExigirCodigo(edtrepresentante, QStringLiteral("Representante não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_natureza_operacao->isChecked())
        ExigirCodigo(edtnatureza_operacao,
                     QStringLiteral("Natureza de Operação não Informado. Preencha o Campo para Continuar..."));
}

QString Tfrmrel_nota_fiscal_venda_lista::montarTitulo()
{
    return QString::fromUtf8(membro(lista_).titulo);
}

void Tfrmrel_nota_fiscal_venda_lista::montarConsulta(SqlRelatorio& sql)
{
    const MembroLista& m = membro(lista_);
    sql << QStringLiteral("SELECT N.SERIE N_SERIE, N.NUMERO N_NUMERO, N.EMISSAO N_EMISSAO, N.CLIENTE N_CLIENTE, "
                          "N.NOME_CLIENTE N_NOME_CLIENTE, N.TOTAL N_TOTAL,")
        << QString::fromLatin1(m.selectExtra) << QStringLiteral("FROM NOTA N")
        << QStringLiteral("LEFT OUTER JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE "
                          "AND I.NUMERO = N.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON CL.EMPRESA = N.EMPRESA AND CL.CADASTRO = N.CLIENTE")
        << QStringLiteral("LEFT OUTER JOIN CIDADE CI ON CI.CADASTRO = CL.CODIGO_CIDADE");
    if (*m.juncao)
        sql << QString::fromLatin1(m.juncao);
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    QStringList fixas{QStringLiteral("N.EMPRESA = :EMPRESA"), QString::fromLatin1(m.selecao)};
    if (cbfiltrar_status->isChecked()) {
        const QStringList status = itensStatus().at(cbstatus_nota_fiscal->currentIndex()).second;
        FiltroStatusNota f;
        f.semCondicao = false;
        f.status = status;
        fixas << condicaoStatus(sql, f);
    }
    using L = LinhaFiltroRelatorio;
    QList<OpcaoFiltroRelatorio> o;
    o << OpcaoPeriodo(cbfiltrar_data_emissao, periodo, [] { return QStringLiteral("N.EMISSAO"); },
                      [] { return QStringLiteral("Emissão ==>"); });
    o << OpcaoCodigo(cbfiltrar_estado, edtestado, QStringLiteral("CI.ESTADO"), QStringLiteral("Estado ==>"));
    o << OpcaoCodigo(cbfiltrar_cliente, edtcliente, QStringLiteral("N.CLIENTE"), QStringLiteral("Cliente ==>"));
    o << OpcaoCodigo(cbfiltrar_representante, edtrepresentante, QStringLiteral("N.REPRESENTANTE"),
                     QStringLiteral("Representante ==>"));
    o << OpcaoCodigo(cbfiltrar_natureza_operacao, edtnatureza_operacao, QStringLiteral("I.NATUREZA_OPERACAO"),
                     QStringLiteral("Nat. Operação ==>"));
    o.append({cbfiltrar_status, {},
              [this] { return QList<L>{{QStringLiteral("Status ==>"), QString(), cbstatus_nota_fiscal->currentText()}}; },
              {}});
    aplicarCondicoes(sql, fixas, o);
    sql << QStringLiteral("GROUP BY ") + QString::fromLatin1(m.agrupamento)
        << QStringLiteral("ORDER BY ") + QString::fromLatin1(m.agrupamento);
}

void Tfrmrel_nota_fiscal_venda_lista::montarLayout(LayoutRelatorio& lr)
{
    ListagemNotas d;
    d.faixaFiltros = true;
    d.colunas << ColunaNotas{QStringLiteral("Série"), {}, QStringLiteral("N_SERIE"), 0, 30, Qt::AlignRight}
              << ColunaNotas{QStringLiteral("Número"), {}, QStringLiteral("N_NUMERO"), 34, 44, Qt::AlignRight}
              << ColunaNotas{QStringLiteral("Emissão"), {}, QStringLiteral("N_EMISSAO"), 84, 54, Qt::AlignLeft,
                             QStringLiteral("dd/mm/yyyy")}
              << ColunaNotas{QStringLiteral("Cliente"), {}, QStringLiteral("N_CLIENTE"), 140, 40, Qt::AlignRight}
              << ColunaNotas{QStringLiteral("Nome do Cliente"), {}, QStringLiteral("N_NOME_CLIENTE"), 186, 230};
    const auto valor = [](const char* t1, const char* t2, const char* campo, double x, const char* mascara = ",0.00") {
        return ColunaNotas{QString::fromUtf8(t1), QString::fromUtf8(t2), QString::fromLatin1(campo), x, 70,
                           Qt::AlignRight, QString::fromLatin1(mascara)};
    };
    QStringList somas;
    QuebraNotas q;
    switch (lista_) {
    case ListaNotas::SubstituicaoTributaria:
        d.colunas << valor("Base Cálc.", "S.T.", "I_BASE_SUBST_TRIBUTARIA", 420)
                  << valor("Valor", "S.T.", "I_VALOR_SUBST_TRIBUTARIA", 494);
        somas << QStringLiteral("I_BASE_SUBST_TRIBUTARIA") << QStringLiteral("I_VALOR_SUBST_TRIBUTARIA");
        q.chaves = {QStringLiteral("CI_ESTADO")};
        q.cabecalho = [](const report::Context& c) {
            return c.text(QStringLiteral("CI_ESTADO")) + QStringLiteral("  ") + c.text(QStringLiteral("E_NOME"));
        };
        q.rodape = [](const report::Context& c) { return c.text(QStringLiteral("E_NOME")) + QStringLiteral(" ==>"); };
        break;
    case ListaNotas::Ipi:
        d.colunas << valor("Base Cálc.", "IPI", "I_BASE_IPI", 420) << valor("Valor", "IPI", "I_VALOR_IPI", 494);
        somas << QStringLiteral("I_BASE_IPI") << QStringLiteral("I_VALOR_IPI");
        q.chaves = {QStringLiteral("I_NATUREZA_OPERACAO")};
        q.cabecalho = [](const report::Context& c) {
            return c.text(QStringLiteral("I_NATUREZA_OPERACAO")) + QStringLiteral("  ") +
                   c.text(QStringLiteral("NA_DESCRICAO"));
        };
        q.rodape = [](const report::Context& c) {
            return c.text(QStringLiteral("NA_DESCRICAO")) + QStringLiteral(" ==>");
        };
        break;
    case ListaNotas::Frete:
        d.colunas << valor("Valor", "Frete", "N_VALOR_FRETE", 494);
        somas << QStringLiteral("N_VALOR_FRETE");
        break;
    case ListaNotas::Bonificacao:
        d.colunas << valor("Quantidade", "", "I_QUANTIDADE", 494, ",0.000");
        somas << QStringLiteral("I_QUANTIDADE");
        break;
    }
    d.colunas << valor("Total", "Nota Fiscal", "N_TOTAL", 568)
              << ColunaNotas{QString(), {}, QStringLiteral("N_TOTAL_UNICO"), 568, 70, Qt::AlignRight,
                             QStringLiteral(",0.00"), {}, {}, true};
    if (!q.chaves.isEmpty()) {
        q.nome = QStringLiteral("grupo");
        q.somas = somas + QStringList{QStringLiteral("N_TOTAL")};
        d.quebras << q;
    }
    d.rotuloTotal = QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>");
    d.somas = somas + QStringList{QStringLiteral("N_TOTAL_UNICO")};
    MontarListagemNotas(lr, d);
}
