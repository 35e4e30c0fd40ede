#include "reports/titles/telas_titles.h"

#include "frames/formularios.h"
#include "reports/titles/urel_mapa_contas_receber_detalhado_retroativo.h"
#include "reports/titles/urel_mapa_contas_receber_em_aberto_resumido.h"
#include "reports/titles/urel_mapa_contas_receber_mensal.h"
#include "reports/titles/urel_mapa_contas_receber_detalhado_por_cliente.h"
#include "reports/titles/urel_mapa_contas_receber_detalhado_por_representante.h"
#include "reports/titles/urel_mapa_contas_receber_detalhado_por_associado.h"
#include "reports/titles/urel_mapa_contas_receber_detalhado_por_plano_contas.h"
#include "reports/titles/urel_mapa_contas_receber_por_centro_custo.h"
#include "reports/titles/urel_mapa_contas_pagar_em_aberto_resumido.h"
#include "reports/titles/urel_mapa_contas_pagar_vencimento_diario.h"
#include "reports/titles/urel_mapa_contas_pagar_detalhado_retroativo.h"
#include "reports/titles/urel_mapa_contas_pagar_detalhado_plano_contas.h"
#include "reports/titles/urel_mapa_contas_pagar_tipo_fornecedor.h"
#include "reports/titles/urel_mapa_contas_pagar_detalhado_centro_custo.h"
#include "reports/titles/urel_mapa_adiantamento_fornecedores.h"
#include "reports/titles/urel_mapa_contas_pagar_por_centro_custo.h"
#include "reports/titles/urel_mapa_contas_pagar_detalhado.h"
#include "reports/titles/urel_mapa_cheque_emitido.h"
#include "reports/titles/urel_mapa_cheque_recebido.h"
#include "reports/titles/urel_mapa_extrato_bancario.h"

void RegistrarTelasTitles()
{
    RegistrarFormulario<Tfrmrel_mapa_contas_receber_em_aberto_resumido>(
        QStringLiteral("Tfrmrel_mapa_contas_receber_em_aberto_resumido"));
    RegistrarFormulario<Tfrmrel_mapa_contas_receber_detalhado_retroativo>(
        QStringLiteral("Tfrmrel_mapa_contas_receber_detalhado_retroativo"));
    RegistrarFormulario<Tfrmrel_mapa_contas_receber_mensal>(QStringLiteral("Tfrmrel_mapa_contas_receber_mensal"));
    RegistrarFormulario<Tfrmrel_mapa_contas_receber_detalhado_por_cliente>(
        QStringLiteral("Tfrmrel_mapa_contas_receber_detalhado_por_cliente"));
    RegistrarFormulario<Tfrmrel_mapa_contas_receber_detalhado_por_representante>(
        QStringLiteral("Tfrmrel_mapa_contas_receber_detalhado_por_representante"));
    RegistrarFormulario<Tfrmrel_mapa_contas_receber_detalhado_por_associado>(
        QStringLiteral("Tfrmrel_mapa_contas_receber_detalhado_por_associado"));
    RegistrarFormulario<Tfrmrel_mapa_contas_receber_detalhado_por_plano_contas>(
        QStringLiteral("Tfrmrel_mapa_contas_receber_detalhado_por_plano_contas"));
    RegistrarFormulario<Tfrmrel_mapa_contas_receber_por_centro_custo>(
        QStringLiteral("Tfrmrel_mapa_contas_receber_por_centro_custo"));
    RegistrarFormulario<Tfrmrel_mapa_contas_pagar_em_aberto_resumido>(
        QStringLiteral("Tfrmrel_mapa_contas_pagar_em_aberto_resumido"));
    RegistrarFormulario<Tfrmrel_mapa_contas_pagar_vencimento_diario>(
        QStringLiteral("Tfrmrel_mapa_contas_pagar_vencimento_diario"));
    RegistrarFormulario<Tfrmrel_mapa_contas_pagar_detalhado_retroativo>(
        QStringLiteral("Tfrmrel_mapa_contas_pagar_detalhado_retroativo"));
    RegistrarFormulario<Tfrmrel_mapa_contas_pagar_detalhado_plano_contas>(
        QStringLiteral("Tfrmrel_mapa_contas_pagar_detalhado_plano_contas"));
    RegistrarFormulario<Tfrmrel_mapa_contas_pagar_tipo_fornecedor>(
        QStringLiteral("Tfrmrel_mapa_contas_pagar_tipo_fornecedor"));
    RegistrarFormulario<Tfrmrel_mapa_contas_pagar_detalhado_centro_custo>(
        QStringLiteral("Tfrmrel_mapa_contas_pagar_detalhado_centro_custo"));
    RegistrarFormulario<Tfrmrel_mapa_adiantamento_fornecedores>(
        QStringLiteral("Tfrmrel_mapa_adiantamento_fornecedores"));
    RegistrarFormulario<Tfrmrel_mapa_contas_pagar_por_centro_custo>(
        QStringLiteral("Tfrmrel_mapa_contas_pagar_por_centro_custo"));
    RegistrarFormulario<Tfrmrel_mapa_contas_pagar_detalhado>(QStringLiteral("Tfrmrel_mapa_contas_pagar_detalhado"));

    // Cheques and bank statement.
    RegistrarFormulario<Tfrmrel_mapa_cheque_emitido>(QStringLiteral("Tfrmrel_mapa_cheque_emitido"));
    RegistrarFormulario<Tfrmrel_mapa_cheque_recebido>(QStringLiteral("Tfrmrel_mapa_cheque_recebido"));
    RegistrarFormulario<Tfrmrel_mapa_extrato_bancario>(QStringLiteral("Tfrmrel_mapa_extrato_bancario"));
}
