#include "parties/pesquisa_transportadora.h"

#include "frames/formularios.h"
#include "parties/placa_veiculo.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"

namespace {

RespostaPesquisa pesquisarComTransportadora(const QString& classe, const PedidoPesquisa& pedido, int atual,
                                           int restrita)
{
    struct Volta {
        ~Volta()
        {
            TransportadoraAtual = 0;
            TransportadoraPesquisa = 0;
        }
    } volta;
    TransportadoraAtual = atual;
    TransportadoraPesquisa = restrita;
    return Pesquisar(pedido, [&classe] { AbrirFormulario(classe, nullptr, true); });
}

PedidoPesquisa porNome(PedidoPesquisa pedido = {})
{
    pedido.modo = QStringLiteral("n");
    return pedido;
}

} // namespace

RespostaPesquisa PesquisarNaTransportadora(const QString& classe, const PedidoPesquisa& pedido, int transportadora)
{
    return pesquisarComTransportadora(classe, pedido, transportadora, 0);
}

RespostaPesquisa PesquisarPlacaTransportadora(int transportadora)
{
    return pesquisarComTransportadora(QStringLiteral("Tfrmcons_transportadora_placa"), porNome(), transportadora, 0);
}

RespostaPesquisa PesquisarMotoristaTransportadora(int transportadora)
{
    return pesquisarComTransportadora(QStringLiteral("Tfrmcons_transportadora_motorista"), porNome(), transportadora, 0);
}

RespostaPesquisa PesquisarVeiculoTransportadora(int restrita, TipoVeiculoPesquisa tipo)
{
    PedidoPesquisa pedido;
    if (tipo == TipoVeiculoPesquisa::Tracao)
        pedido.filtro.tipo = TipoVeiculoTracao;
    else if (tipo == TipoVeiculoPesquisa::Reboque)
        pedido.filtro.tipo = TipoVeiculoReboque;
    return pesquisarComTransportadora(QStringLiteral("Tfrmcons_veiculo_transportadora"), porNome(pedido), 0, restrita);
}

RespostaPesquisa PesquisarCondutorTransportadora(int restrita)
{
    return pesquisarComTransportadora(QStringLiteral("Tfrmcons_condutor_transportadora"), porNome(), 0, restrita);
}

QString TituloTransportadora(int transportadora)
{
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT NOME FROM TRANSPORTADORA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), transportadora);
    q.open();
    const QString nome = q.isEmpty() ? QString() : q.field(0).asString().trimmed();
    tr.rollback();
    return QStringLiteral("( ") + QString::number(transportadora) + QStringLiteral(" ) ") + nome;
}
