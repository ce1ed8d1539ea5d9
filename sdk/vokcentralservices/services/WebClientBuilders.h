#pragma once
// The central services' web clients as the factory builds them from the configuration: the
// profile service, the e-mail verification client, the account client, the payment-report
// client and the purchase-validation client. The factory gives a service's null form instead
// when its settings disable it.
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"

#include <memory>

namespace vokcentralservices {

std::shared_ptr<IProfileService> makeProfileService(const CentralServicesParts& parts);
std::shared_ptr<IEmailVerificationService> makeEmailVerificationService(const CentralServicesParts& parts);
std::shared_ptr<IAccountService> makeAccountService(const CentralServicesParts& parts, const WebClientOptions& options);
std::shared_ptr<IAlternativePayment> makePaymentReports(const CentralServicesParts& parts);
std::shared_ptr<IIAPValidationService> makePurchaseValidation(const CentralServicesParts& parts,
                                                              const WebClientOptions& options);

// Sets the options of the web clients the factory builds.
void addWebClientBuilders(CentralServicesBuilders& builders, const WebClientOptions& options);

} // namespace vokcentralservices
