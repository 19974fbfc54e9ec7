// SPDX-License-Identifier: MIT
/*
 * A mounted volume. The host is treated as one volume; BVolume exists so
 * that calls which take one can be written as on the platform.
 */
#ifndef _VOLUME_H
#define _VOLUME_H


#include <sys/types.h>

#include <StorageDefs.h>


class BVolume {
public:
								BVolume();
								BVolume(dev_t device);
								BVolume(const BVolume& other);
	virtual						~BVolume();

			status_t			InitCheck() const;
			status_t			SetTo(dev_t device);
			void				Unset();

			dev_t				Device() const;

			BVolume&			operator=(const BVolume& other);
			bool				operator==(const BVolume& other) const;
			bool				operator!=(const BVolume& other) const;

private:
			dev_t				fDevice;
			status_t			fStatus;
};


#endif	// _VOLUME_H
