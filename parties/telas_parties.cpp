#include "parties/telas_parties.h"
#include "parties/ucons_historico_cliente.h"
#include "parties/ucons_historico_cliente_cadastro.h"
#include "parties/ucons_historico_cliente_ebct.h"
#include "parties/ucons_historico_cliente_lista_tabela_preco.h"
#include "parties/ucons_historico_cliente_nota_fiscal.h"
#include "parties/ucons_historico_cliente_nota_fiscal_vencimentos.h"
#include "parties/umov_alteracao_representante_cliente.h"
#include "parties/umov_servico_atendimento_cliente.h"

#include "frames/formularios.h"
#include "frames/usenha.h"
#include "parties/ucad_agenda_telefonica.h"
#include "parties/ucad_cep.h"
#include "parties/ucad_cidade.h"
#include "parties/ucad_cliente.h"
#include "parties/ucad_cliente_endereco_cobranca.h"
#include "parties/ucad_cliente_motivo_bloquear_venda.h"
#include "parties/ucad_fornecedor.h"
#include "parties/ucad_indicador_tipo_frete.h"
#include "parties/ucad_modalidade_frete.h"
#include "parties/ucad_motorista.h"
#include "parties/ucad_pais.h"
#include "parties/ucad_ramo_atividade.h"
#include "parties/ucad_representante_compra.h"
#include "parties/ucad_rota.h"
#include "parties/ucad_transportadora.h"
#include "parties/ucad_veiculo.h"
#include "parties/ucons_agenda_telefonica.h"
#include "parties/ucons_cep.h"
#include "parties/ucons_cidade.h"
#include "parties/ucons_cliente.h"
#include "parties/ucons_condutor_transportadora.h"
#include "parties/ucons_empresa.h"
#include "parties/ucons_fornecedor.h"
#include "parties/ucons_fornecedor_propriedade.h"
#include "parties/ucons_modalidade_frete.h"
#include "parties/ucons_motorista.h"
#include "parties/ucons_pais.h"
#include "parties/ucons_ramo_atividade.h"
#include "parties/ucons_representante_compra.h"
#include "parties/ucons_rota.h"
#include "parties/umov_mala_direta.h"
#include "parties/urel_mapa_lista_email.h"
#include "parties/uthread_mov_mala_direta.h"
#include "parties/ucons_transportadora.h"
#include "parties/ucons_transportadora_motorista.h"
#include "parties/ucons_transportadora_placa.h"
#include "parties/ucons_veiculo.h"
#include "parties/ucons_veiculo_transportadora.h"

void RegistrarTelasParties()
{
    for (const MembroTabelaCodigo& m : MembrosTabelaCodigo()) {
        RegistrarFormulario(QString::fromUtf8(m.classe), [&m] { return new TfrmCadastroTabelaCodigo(m); });
        RegistrarFormulario(QString::fromUtf8(m.classeConsulta), [&m] { return new TfrmConsultaTabelaCodigo(m); });
    }
    RegistrarFormulario<Tfrmcad_modalidade_frete>(QStringLiteral("Tfrmcad_modalidade_frete"));
    RegistrarFormulario<Tfrmcons_modalidade_frete>(QStringLiteral("Tfrmcons_modalidade_frete"));
    RegistrarFormulario<Tfrmcad_indicador_tipo_frete>(QStringLiteral("Tfrmcad_indicador_tipo_frete"));
    RegistrarFormulario<Tfrmcons_indicador_tipo_frete>(QStringLiteral("Tfrmcons_indicador_tipo_frete"));
    RegistrarFormulario<Tfrmcad_pais>(QStringLiteral("Tfrmcad_pais"));
    RegistrarFormulario<Tfrmcons_pais>(QStringLiteral("Tfrmcons_pais"));
    RegistrarFormulario<Tfrmcad_cidade>(QStringLiteral("Tfrmcad_cidade"));
    RegistrarFormulario(QStringLiteral("Tfrmcons_cidade"), [] { return new Tfrmcons_cidade; });
    RegistrarFormulario<Tfrmcad_cep>(QStringLiteral("Tfrmcad_cep"));
    RegistrarFormulario<Tfrmcons_cep>(QStringLiteral("Tfrmcons_cep"));
    RegistrarFormulario<Tfrmcad_rota>(QStringLiteral("Tfrmcad_rota"));
    RegistrarFormulario<Tfrmcons_rota>(QStringLiteral("Tfrmcons_rota"));
    RegistrarFormulario<Tfrmcad_agenda_telefonica>(QStringLiteral("Tfrmcad_agenda_telefonica"));
    RegistrarFormulario<Tfrmcons_agenda_telefonica>(QStringLiteral("Tfrmcons_agenda_telefonica"));
    RegistrarFormulario<Tfrmcons_empresa>(QStringLiteral("Tfrmcons_empresa"));
    RegistrarFormulario(QStringLiteral("Tfrmcons_cliente"), [] { return new Tfrmcons_cliente; });
    RegistrarFormulario<Tfrmcons_cliente_filtro>(QStringLiteral("Tfrmcons_cliente_filtro"));
    RegistrarFormulario<Tfrmcad_cliente>(QStringLiteral("Tfrmcad_cliente"));
    RegistrarFormulario<Tfrmcad_cliente_endereco_cobranca>(QStringLiteral("Tfrmcad_cliente_endereco_cobranca"));
    RegistrarFormulario<Tfrmcad_cliente_motivo_bloquear_venda>(QStringLiteral("Tfrmcad_cliente_motivo_bloquear_venda"));
    RegistrarFormulario<Tfrmcad_fornecedor>(QStringLiteral("Tfrmcad_fornecedor"));
    RegistrarFormulario<Tfrmcons_fornecedor>(QStringLiteral("Tfrmcons_fornecedor"));
    RegistrarFormulario<Tfrmcons_fornecedor_propriedade>(QStringLiteral("Tfrmcons_fornecedor_propriedade"));
    RegistrarFormulario<Tfrmcad_representante_compra>(QStringLiteral("Tfrmcad_representante_compra"));
    RegistrarFormulario<Tfrmcons_representante_compra>(QStringLiteral("Tfrmcons_representante_compra"));
    RegistrarFormulario<Tfrmmov_mala_direta>(QStringLiteral("Tfrmmov_mala_direta"));
    RegistrarFormulario<Tfrmrel_mapa_lista_email>(QStringLiteral("Tfrmrel_mapa_lista_email"));
    // The main window's direct-mail sender.
    CriarEnvioMalaDireta = CriarThreadMalaDireta;
    RegistrarFormulario<Tfrmcons_historico_cliente>(QStringLiteral("Tfrmcons_historico_cliente"));
    RegistrarFormulario<Tfrmcons_historico_cliente_cadastro>(QStringLiteral("Tfrmcons_historico_cliente_cadastro"));
    RegistrarFormulario<Tfrmcons_historico_cliente_nota_fiscal>(QStringLiteral("Tfrmcons_historico_cliente_nota_fiscal"));
    RegistrarFormulario<Tfrmcons_historico_cliente_nota_fiscal_vencimentos>(
        QStringLiteral("Tfrmcons_historico_cliente_nota_fiscal_vencimentos"));
    RegistrarFormulario<Tfrmcons_historico_cliente_ebct>(QStringLiteral("Tfrmcons_historico_cliente_ebct"));
    RegistrarFormulario<Tfrmcons_historico_cliente_lista_tabela_preco>(
        QStringLiteral("Tfrmcons_historico_cliente_lista_tabela_preco"));
    RegistrarFormulario<Tfrmmov_servico_atendimento_cliente>(QStringLiteral("Tfrmmov_servico_atendimento_cliente"));
    RegistrarFormulario<Tfrmmov_alteracao_representante_cliente>(
        QStringLiteral("Tfrmmov_alteracao_representante_cliente"));
    RegistrarFormulario<Tfrmcad_transportadora>(QStringLiteral("Tfrmcad_transportadora"));
    RegistrarFormulario<Tfrmcons_transportadora>(QStringLiteral("Tfrmcons_transportadora"));
    RegistrarFormulario<Tfrmcons_transportadora_placa>(QStringLiteral("Tfrmcons_transportadora_placa"));
    RegistrarFormulario<Tfrmcons_transportadora_motorista>(QStringLiteral("Tfrmcons_transportadora_motorista"));
    RegistrarFormulario<Tfrmcons_veiculo_transportadora>(QStringLiteral("Tfrmcons_veiculo_transportadora"));
    RegistrarFormulario<Tfrmcons_condutor_transportadora>(QStringLiteral("Tfrmcons_condutor_transportadora"));
    RegistrarFormulario<Tfrmcad_motorista>(QStringLiteral("Tfrmcad_motorista"));
    RegistrarFormulario<Tfrmcons_motorista>(QStringLiteral("Tfrmcons_motorista"));
    RegistrarFormulario<Tfrmcad_veiculo>(QStringLiteral("Tfrmcad_veiculo"));
    RegistrarFormulario<Tfrmcons_veiculo>(QStringLiteral("Tfrmcons_veiculo"));
    // F4 of the login's company box.
    DefinirConsultaEmpresaLogin(ConsultarEmpresaLogin);
}
