#include "products/consultas_classificacao.h"

#include "frames/utela_cons_base.h"
#include "platform/db/database.h"
#include "platform/ui/table_model.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>

DeclaracaoConsulta DeclaracaoTabelaClassificacao(const QString& titulo, const QString& tabela,
                                                 const QString& tituloDescricao)
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(tabela);
    d.titulo = titulo;
    d.colunas[1].titulo = tituloDescricao;
    return d;
}

DeclaracaoConsulta DeclaracaoDescricaoEmMemo(const QString& titulo, const QString& tabela,
                                             const QString& tituloDescricao)
{
    DeclaracaoConsulta d;
    d.titulo = titulo;
    d.tabela = tabela;
    d.porEmpresa = false;
    d.leFiltro = false;
    d.expressoes = {{QStringLiteral("DESCRICAO_VARCHAR"), PrimeirosCaracteresEmUmaLinha(QStringLiteral("DESCRICAO"), 150)}};
    d.colunas = {ColunaCadastro(), {QStringLiteral("DESCRICAO_VARCHAR"), tituloDescricao, 560}};
    d.ordens = {{QStringLiteral("DESCRICAO_VARCHAR"), QStringLiteral("Pesquisar pela Descrição ( F2 )"), Qt::Key_F2,
                 QStringLiteral("n"), false, QString(), true}};
    d.caixaOrdemImediata = false;
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F12 )");
    d.teclaInativos = Qt::Key_F12;
    d.campoDetalhe = QStringLiteral("DESCRICAO");
    d.rotuloDetalhe = tituloDescricao;
    return d;
}

TfrmConsultaFiscal::Inicio InicioDescricaoEmMemo()
{
    return {[] { return 0; }, false, true};
}

DeclaracaoConsulta DeclaracaoTabelaDoPai(const QString& titulo, const QString& tabela, const QString& colunaPai,
                                         const QString& tituloDescricao)
{
    DeclaracaoConsulta d = DeclaracaoTabelaClassificacao(titulo, tabela, tituloDescricao);
    d.temNovo = false;
    const QString condicao = QStringLiteral(" AND %1 = :GRUPO_SELECIONADO").arg(db::Database::quoteIdentifier(colunaPai));
    d.condicoes = [condicao] { return CondicoesConsulta{condicao, {{QStringLiteral("GRUPO_SELECIONADO"), GrupoSelecionado}}}; };
    return d;
}

DeclaracaoConsulta DeclaracaoConsultaFilhos(const TextosConsultaFilhos& t)
{
    DeclaracaoConsulta d;
    d.titulo = t.titulo;
    d.tabela = t.tabela;
    d.leFiltro = false;
    d.chaveGrupo = t.colunaPai;
    // A child whose parent is gone lists with an empty parent description.
    d.expressoes = {{QStringLiteral("DESCRICAO_PAI"),
                     QStringLiteral("COALESCE((SELECT P.DESCRICAO FROM %1 P WHERE P.EMPRESA = %2.EMPRESA AND "
                                    "P.CADASTRO = %2.%3), '')")
                         .arg(db::Database::quoteIdentifier(t.tabelaPai), db::Database::quoteIdentifier(t.tabela),
                              db::Database::quoteIdentifier(t.colunaPai))}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("CADASTRO"), t.tituloCodigo, 70, direita},
                 {QStringLiteral("DESCRICAO"), t.tituloDescricao, 250},
                 {t.colunaPai, t.tituloPai, 70, direita},
                 {QStringLiteral("DESCRICAO_PAI"), t.tituloDescricaoPai, 250}};
    const QList<std::pair<QString, QString>> ordens = {{QStringLiteral("CADASTRO"), t.colunaPai},
                                                        {QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO_PAI")},
                                                        {t.colunaPai, QStringLiteral("CADASTRO")},
                                                        {QStringLiteral("DESCRICAO_PAI"), QStringLiteral("DESCRICAO")}};
    const int teclas[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4};
    for (int i = 0; i < 4; ++i) {
        OrdemConsulta o;
        o.coluna = ordens[i].first;
        o.desempate = ordens[i].second;
        o.caixa = t.caixas.value(i);
        o.tecla = teclas[i];
        o.modo = i % 2 == 0 ? QStringLiteral("s") : QStringLiteral("n");
        d.ordens << o;
    }
    // A digit in a description order goes to the code of the same level; a
    // letter in a code order to the child's description.
    d.ordemAoDigitar = [](int ordem, QChar tecla) {
        if (tecla.isDigit())
            return ordem == 1 ? 0 : ordem == 3 ? 2 : ordem;
        return ordem == 1 || ordem == 3 ? ordem : 1;
    };
    return d;
}

TfrmConsultaFilhos::TfrmConsultaFilhos(const QString& nomeFormulario, const TextosConsultaFilhos& textos,
                                       QWidget* parent)
    : TfrmConsultaFiscal(nomeFormulario, DeclaracaoConsultaFilhos(textos), {[] { return 2; }, false, true}, parent)
{
    // Room for the four order boxes side by side.
    resize(1000, 500);
    // Each column title orders by its column.
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        if (secao >= 0 && secao < caixasOrdem.size())
            selecionarOrdem(secao);
    });
    // Clicking the ticked box keeps it ticked: one of the four orders is always in force.
    for (int i = 0; i < caixasOrdem.size(); ++i)
        connect(caixasOrdem[i], &QCheckBox::clicked, this, [this, i](bool marcada) {
            if (!marcada)
                selecionarOrdem(i);
        });
}

DeclaracaoConsulta DeclaracaoConsultaEstrutura(const QString& titulo, const QString& tabela,
                                               const QString& tituloDescricao, const QString& modoCodigo)
{
    DeclaracaoConsulta d;
    d.titulo = titulo;
    d.tabela = tabela;
    d.leFiltro = false;
    d.chaveTexto = true;
    d.tamanhoPesquisaCodigo = 15;
    d.modoCodigo = modoCodigo;
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Código"), 100},
                 {QStringLiteral("DESCRICAO"), tituloDescricao, 380},
                 {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 90}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pela Descrição"), 0, QStringLiteral("n")}};
    d.ordemInicialDescricao = false;
    d.ordenaPeloTitulo = true;
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F6 )");
    d.teclaInativos = Qt::Key_F6;
    return d;
}

TfrmConsultaEstrutura::TfrmConsultaEstrutura(const QString& nomeFormulario, DeclaracaoConsulta declaracao,
                                             QWidget* parent)
    : TfrmConsultaFiscal(nomeFormulario, std::move(declaracao), {[] { return -1; }, false, true}, parent)
{
    // Inactive nodes are listed on request but not marked.
    modelo().setRowForeground({});
}
