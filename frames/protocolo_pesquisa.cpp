#include "frames/protocolo_pesquisa.h"

#include "frames/formularios.h"
#include "services/parsis.h"
#include "services/sessao.h"

#include "platform/db/query.h"

#include <QDateTime>
#include <QRegularExpression>
#include <stdexcept>

namespace {

bool colunaValida(const QString& coluna)
{
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}(\\.[A-Za-z][A-Za-z0-9_$]{0,62})?$"));
    return nome.match(coluna).hasMatch();
}

bool operadorValido(const QString& operador)
{
    static const QStringList aceitos = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                        QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">="),
                                        QStringLiteral("STARTING WITH"), QStringLiteral("CONTAINING")};
    return aceitos.contains(operador);
}

} // namespace

QString CondicoesSqlFiltro(const FiltroPesquisaEstruturado& filtro)
{
    QString sql;
    for (int i = 0; i < filtro.condicoes.size(); ++i) {
        const CondicaoPesquisa& c = filtro.condicoes[i];
        if (!colunaValida(c.coluna) || !operadorValido(c.operador))
            throw std::invalid_argument("condição de pesquisa inválida");
        sql += QStringLiteral(" AND %1 %2 :FILTRO_%3").arg(c.coluna.toUpper(), c.operador).arg(i + 1);
    }
    return sql;
}

void AcrescentarPeriodoPesquisa(FiltroPesquisaEstruturado& filtro, const QString& coluna, const QDate& inicial,
                                const QDate& final)
{
    filtro.condicoes << CondicaoPesquisa{coluna, QStringLiteral(">="), QDateTime(inicial, QTime(0, 0))}
                     << CondicaoPesquisa{coluna, QStringLiteral("<"), QDateTime(final.addDays(1), QTime(0, 0))};
}

void VincularFiltro(db::Query& consulta, const FiltroPesquisaEstruturado& filtro)
{
    for (int i = 0; i < filtro.condicoes.size(); ++i)
        consulta.setValue(QStringLiteral("FILTRO_%1").arg(i + 1), filtro.condicoes[i].valor);
}

RespostaPesquisa Pesquisar(const PedidoPesquisa& pedido, const std::function<void()>& mostrar)
{
    TextoPesquisa = pedido.texto;
    ModoPesquisa = pedido.modo;
    IndicePesquisaNome = pedido.indiceNome;
    IndicePesquisaAlternativo = pedido.indiceAlternativo;
    IndicePesquisaData = pedido.indiceData;
    PermiteNovoCadastro = pedido.permiteNovo;
    FiltroPesquisa = pedido.filtro;
    CodigoSelecionado = pedido.codigoInicial;
    GrupoSelecionado = pedido.grupo;
    NovoCadastroSolicitado = false;
    RespostaPesquisa r;
    r.semEscolha = pedido.codigoInicial;
    try {
        mostrar();
    } catch (...) {
        FiltroPesquisa.limpar();
        PermiteNovoCadastro = false;
        throw;
    }
    r.codigo = CodigoSelecionado;
    r.texto = TextoPesquisa;
    r.novoSolicitado = NovoCadastroSolicitado;
    r.grupo = GrupoSelecionado;
    FiltroPesquisa.limpar();
    PermiteNovoCadastro = false;
    return r;
}

namespace {

// The item last chosen is the former company's or user's, and the way the
// product lookup starts is what the company's parameters say.
[[maybe_unused]] const bool escolhaPesquisaSegueSessao = [] {
    RegistrarReinicioSessao(QStringLiteral("escolha das pesquisas"), [](const TrocaSessao& troca) {
        if (troca.mudanca != MudancaSessao::Parametros) {
            for (QString* t : {&CodigoItemSelecionado, &CodigoBarraSelecionado, &ReferenciaSelecionada,
                               &DescricaoSelecionada, &UnidadeSelecionada, &ClassificacaoFiscalSelecionada})
                t->clear();
            ItemSelecionadoInativo = false;
        }
        PesquisaPorReferencia = ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA"));
    });
    return true;
}();

} // namespace

void ReiniciarProtocoloPesquisa()
{
    TextoPesquisa.clear();
    ModoPesquisa.clear();
    RotuloPesquisa.clear();
    IndicePesquisaNome.clear();
    IndicePesquisaAlternativo.clear();
    IndicePesquisaData.clear();
    CodigoSelecionado = 0;
    GrupoSelecionado = 0;
    PermiteNovoCadastro = false;
    NovoCadastroSolicitado = false;
    FiltroPesquisa.limpar();
    for (QString* t : {&CodigoItemSelecionado, &CodigoBarraSelecionado, &ReferenciaSelecionada, &DescricaoSelecionada,
                       &UnidadeSelecionada, &ClassificacaoFiscalSelecionada})
        t->clear();
    ItemSelecionadoInativo = false;
    PesquisaPorReferencia = false;
}

RespostaPesquisa PesquisarDaTela(const QString& tituloChamador, const PedidoPesquisa& pedido, const QString& classe)
{
    RestaurarTelaAtiva restaurar{tituloChamador};
    return Pesquisar(pedido, [&classe] { AbrirFormulario(classe, nullptr, true); });
}
