#include "parties/ucons_veiculo_transportadora.h"

#include "frames/protocolo_pesquisa.h"
#include "parties/placa_veiculo.h"


DeclaracaoConsulta Tfrmcons_veiculo_transportadora::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta do(s) Veículo(s) da Transportadora...");
    d.tabela = QStringLiteral("IT_TRANSPORTADORA_VEICULO");
    // The carrier is answered; its vehicles are told apart by their number.
    d.chave = QStringLiteral("CADASTRO");
    d.chaveLinha = QStringLiteral("CODIGO_INTERNO");
    d.descricao = QStringLiteral("PLACA");
    d.apelido = QStringLiteral("V");
    // Vehicles whose carrier is gone are not listed.
    d.juncoes = QStringLiteral(" JOIN TRANSPORTADORA T ON T.EMPRESA = V.EMPRESA AND T.CADASTRO = V.CADASTRO");
    d.colunasJuncao = {{QStringLiteral("PLACA"), QStringLiteral("COALESCE(V.PLACA, '')")},
                       {QStringLiteral("NOME_TRANSPORTADORA"), QStringLiteral("COALESCE(T.NOME, '')")}};
    const QString capacidade = QStringLiteral(",0.000");
    d.colunas = {{QStringLiteral("CODIGO_INTERNO"), QStringLiteral("Código"), 55, Qt::AlignCenter},
                 {QStringLiteral("TIPO"), QStringLiteral("Tipo do Veículo"), 95},
                 {QStringLiteral("PLACA"), QStringLiteral("Placa"), 70},
                 {QStringLiteral("TARA"), QStringLiteral("Tara"), 62},
                 {QStringLiteral("CAPACIDADE_KG"), QStringLiteral("Cap. KG"), 62, {}, capacidade},
                 {QStringLiteral("CAPACIDADE_M3"), QStringLiteral("Cap. M3"), 62, {}, capacidade},
                 {QStringLiteral("CADASTRO"), QStringLiteral("Transp."), 55},
                 {QStringLiteral("NOME_TRANSPORTADORA"), QStringLiteral("Nome \\ Razão Social Transportadora"), 208}};
    OrdemConsulta nome{QStringLiteral("NOME_TRANSPORTADORA"),
                       QStringLiteral("Consultar pelo Nome da Transportadora  ( F3 )"), Qt::Key_F3};
    nome.desempate = QStringLiteral("PLACA");
    d.ordens = {{QStringLiteral("PLACA"), QStringLiteral("Consultar pela Placa ( F2 )"), Qt::Key_F2}, nome};
    completarDeclaracao(d, [] {
        // The kind word of the filter picks the vehicles; any other is ignored.
        const QString tipo = FiltroPesquisa.tipo;
        if (tipo != TipoVeiculoTracao && tipo != TipoVeiculoReboque)
            return CondicoesConsulta{};
        return CondicoesConsulta{QStringLiteral(" AND V.TIPO = :TIPO_VEICULO"), {{QStringLiteral("TIPO_VEICULO"), tipo}}};
    });
    return d;
}

Tfrmcons_veiculo_transportadora::Tfrmcons_veiculo_transportadora(QWidget* parent)
    : TfrmConsultaTransportadoras(QStringLiteral("frmcons_veiculo_transportadora"), declaracao(),
                                  QStringLiteral("CODIGO_INTERNO"), parent)
{
    cbplaca = caixasOrdem.value(0);
    cbnome_transportadora = caixasOrdem.value(1);
}
